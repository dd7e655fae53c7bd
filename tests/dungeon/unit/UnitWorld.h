// The unit fixture with what acting units need besides: race rows with
// their movement and sounds, the built-in skills, the player's bag and
// status, and g_Random at a known state; all put back at the end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/system/Random.h"
#include "gamedata/BuiltinTables.h"
#include "script/ScriptConstants.h"
#include "tests/dungeon/unit/UnitFixture.h"

// How many draws of g_Random were taken since the state `before`.
inline int DrawsSince(CRandom before)
{
    for (int n = 0; n < 1000; ++n) {
        if (std::memcmp(&before, &g_Random, sizeof before) == 0)
            return n;
        before.NextInt();
    }
    return -1;
}

class UnitWorld : public UnitFixture {
protected:
    UnitWorld()
        : m_skills(g_BtData.skills), m_tools(g_BtData.tools), m_player(g_BtData.player), m_random(g_Random)
    {
        g_BtData.races.clear();
        g_BtData.items.clear();
        g_BtData.tools.clear();
        g_BtData.skills = BuildSkillTable();
        g_BtData.stage = STAGE_FOREST;
        g_Random = CRandom{123456789, 362436069, 521288629, 7};
    }

    ~UnitWorld() override
    {
        DeleteAllUnits();
        g_BtData.skills = m_skills;
        g_BtData.tools = m_tools;
        g_BtData.player = m_player;
        g_Random = m_random;
    }

    // The map object of an id (replacing its row): a model kind, the sides a
    // sprite is drawn from and the move speed.
    static void SetUnitInfo(int32_t id, int32_t kind, int32_t sides = 5, double speed = 10.0)
    {
        std::erase_if(g_BtData.units, [id](const UNITINFO& info) { return info.id == id; });
        UNITINFO info = MakeUnitInfo(id, "figure", kind);
        info.facing = sides;
        info.speed = speed;
        g_BtData.units.push_back(info);
    }

    // A race row (replacing its row) with its movement value and sounds.
    static void SetRace(int32_t id, int32_t movement, const char* sounds = "")
    {
        std::erase_if(g_BtData.races, [id](const RACEINFO& race) { return race.id == id; });
        RACEINFO race{};
        race.id = id;
        race.values[0] = movement;
        std::strncpy(race.soundPrefix, sounds, sizeof race.soundPrefix - 1);
        g_BtData.races.push_back(race);
    }

    // A creature of a race, with a sprite figure unless the test gave it
    // another map object.
    static CBattleUnit* Creature(int32_t race, int32_t movement = 1, const char* sounds = "")
    {
        if (g_BtData.FindUnitInfo(race) == nullptr)
            SetUnitInfo(race, 1);
        SetRace(race, movement, sounds);
        return CreateBattleUnit(race);
    }

private:
    std::vector<SKILLINFO> m_skills;
    std::vector<BtItem> m_tools;
    BtStatus m_player;
    CRandom m_random;
};
