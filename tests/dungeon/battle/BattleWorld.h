// A stage on a small floor for the attack and outcome resolution: the unit
// world with a scene whose field keeps a log, a recording script service for
// the battle result, the effect registry the delayed effects go to, and
// fixture skills built to show one rule each.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dungeon/battle/AttackResolution.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/hud/BattleLog.h"
#include "dungeon/stage/BtScene.h"
#include "effects/DelayEffect.h"
#include "effects/Registry.h"
#include "tests/dungeon/unit/UnitWorld.h"
#include "tests/support/EffectRegistryScope.h"
#include "tests/support/FakeServices.h"

// A fixture skill: its value is the actor's attack x attackShare + addend.
struct FixtureSkill {
    int32_t id;
    int32_t targetKind = 2;    // 2 harmful
    int32_t amountKind = 101;  // HP
    int32_t flags = 0;
    double attackShare = 1.0;
    double addend = 0.0;
    int32_t shape = 2;         // a band ahead
    int32_t range = 1;         // the band's last row, or the square's radius
    int32_t width = 0;         // the band's width: 0 one square, 2 three
    double hitTime = 0.0;
    std::vector<BtItemAttr> slots = {};
};

class BattleWorld : public UnitWorld {
protected:
    BattleWorld() : m_script(m_calls), m_scene(STAGE_FOREST)
    {
        SetScriptServices(&m_script);
        g_BtData.races.reserve(64); // units keep pointers to their race rows
        m_skillEffects = g_BtData.skillEffects;
        m_effects.ClearAllEffects();
        m_scene.battleField = new CBattleField;
        m_scene.battleField->log = new BattleLog;
        g_BtScene = &m_scene;
        SetFloor({"#########", "#1111111#", "#1111111#", "#1111111#", "#1111111#", "#########"});
    }

    ~BattleWorld() override
    {
        DeleteAllUnits();
        g_BtScene = nullptr;
        SetScriptServices(nullptr);
        g_BtData.skillEffects = m_skillEffects;
    }

    // Replaces the skill of the id with one built from the fixture values, with a
    // matching effect record.
    static void AddSkill(const FixtureSkill& wanted)
    {
        std::erase_if(g_BtData.skills, [&](const SKILLINFO& s) { return s.id == wanted.id; });
        std::erase_if(g_BtData.skillEffects, [&](const SKILLEFFECTINFO& s) { return s.id == wanted.id; });
        SKILLINFO skill{};
        skill.id = wanted.id;
        skill.shape = wanted.shape;
        skill.bandStart = 1;
        skill.range = wanted.range;
        skill.width = wanted.width;
        skill.flags = wanted.flags;
        skill.targetKind = wanted.targetKind;
        skill.amountKind = wanted.amountKind;
        skill.param.values[kStatAttack] = 0.0;
        skill.param.values[7 + kStatAttack] = wanted.attackShare;
        skill.param.values[kStatExp] = wanted.addend;
        for (size_t i = 0; i < wanted.slots.size() && i < 8; ++i)
            skill.attrs[i] = wanted.slots[i];
        g_BtData.skills.push_back(skill);
        SKILLEFFECTINFO effect{};
        effect.id = wanted.id;
        effect.hitTime = wanted.hitTime;
        effect.recovery = 0.25;
        g_BtData.skillEffects.push_back(effect);
    }

    // The race's row, made (moving one step a turn) when missing; change it
    // before making units of the race.
    static RACEINFO& RaceRow(int32_t race)
    {
        if (g_BtData.FindRaceInfo(race) == nullptr)
            SetRace(race, 1);
        return *std::find_if(g_BtData.races.begin(), g_BtData.races.end(),
                             [race](const RACEINFO& r) { return r.id == race; });
    }

    static void SetRaceFlags(int32_t race, uint32_t flags) { RaceRow(race).values[3] = static_cast<int32_t>(flags); }

    // A creature of the race on a cell, with HP, attack and defence.
    CBattleUnit* Fighter(int32_t race, int32_t x, int32_t y, double hp, double attack = 10, double defence = 0)
    {
        if (g_BtData.FindUnitInfo(race) == nullptr)
            SetUnitInfo(race, 1);
        if (g_BtData.FindRaceInfo(race) == nullptr)
            SetRace(race, 1);
        CBattleUnit* unit = CreateBattleUnit(race);
        unit->SetCell(x, y);
        unit->status.race = race;
        unit->status.param.values[kStatHp] = hp;
        unit->status.param.values[kStatMaxHp] = hp;
        unit->status.param.values[kStatAttack] = attack;
        unit->status.param.values[kStatDefence] = defence;
        unit->status.param.values[kStatFullness] = 100;
        unit->status.param.values[kStatMaxFullness] = 100;
        if (unit->IsPlayerRace()) {
            g_PlayerUnit = unit;
            g_BtData.player = unit->status;
        }
        return unit;
    }

    // The action of the unit with the skill towards a direction, resolved
    // with the unit's own values at time 0.
    bool Act(CBattleUnit* actor, int32_t skill, int32_t dir, bool animate = false, int32_t item = 0)
    {
        BtAction action = MakeAction(kActionSkill, actor, dir, skill);
        action.member = item;
        double values[7];
        for (int i = 0; i < 7; ++i)
            values[i] = actor->status.param.values[i];
        return ResolveAttack(&m_scene, action, values, 0.0, false, animate);
    }

    // Runs the outcome resolver until the queue is empty (at most 100 frames).
    void ResolveAll(double dt = 0.1)
    {
        for (int i = 0; i < 100 && !m_scene.outcomes.empty(); ++i)
            ResolveEffects(&m_scene, dt);
    }

    std::vector<std::string> LogLines() const
    {
        const BattleLog* log = m_scene.battleField->log;
        return {log->lines.begin(), log->lines.end()};
    }

    // The delayed effects of a kind waiting in the registry.
    static std::vector<const CDelayEffect*> Delayed(int32_t kind)
    {
        std::vector<const CDelayEffect*> found;
        for (int32_t i = 0; i < g_EffectRegistry.m_slots.Count(); ++i)
            if (const auto* effect = dynamic_cast<const CDelayEffect*>(g_EffectRegistry.m_slots[i]);
                effect != nullptr && effect->m_kind == kind)
                found.push_back(effect);
        return found;
    }

    // Dead, or already gone from the floor.
    static bool Fallen(uint64_t serial)
    {
        const CBattleUnit* unit = FindUnitBySerial(serial);
        return unit == nullptr || unit->dead;
    }

    static int CountUnits(int32_t id)
    {
        return static_cast<int>(std::count_if(g_UnitList.begin(), g_UnitList.end(),
                                              [id](const CBtUnit* unit) { return unit->Id() == id; }));
    }

    CallLog m_calls;
    FakeScriptServices m_script;
    EffectRegistryScope m_effects;
    CBtScene m_scene;

private:
    std::vector<SKILLEFFECTINFO> m_skillEffects;
};
