// A stage for the action sequencer's tests: a 7 x 7 room, the scene with a
// field whose log keeps its lines, the player (race 10) in the middle with
// known values, item kinds of every group and the player's bag; every
// global put back at the end.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "dungeon/field/BattleField.h"
#include "dungeon/hud/BattleLog.h"
#include "dungeon/stage/BtScene.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"
#include "tests/dungeon/unit/UnitWorld.h"
#include "tests/support/EffectRegistryScope.h"

// Item kinds of the fixture.
enum ActionWorldItem : int32_t {
    kFood = 5000,
    kDrink = 6010,
    kCard = 7000,
    kSpear = 2010,
};

// Equipment any of the three characters may wear.
inline ITEMINFO ItemKind(int32_t id, int32_t type, int32_t maxCount)
{
    ITEMINFO kind;
    std::memset(&kind, 0, sizeof kind);
    kind.id = id;
    kind.type = type;
    kind.maxCount = maxCount;
    if (type <= ITEMTYPE_ORNAMENT)
        kind.flags = kItemEquipable10 | kItemEquipable20 | kItemEquipable30;
    return kind;
}

class ActionWorld : public UnitWorld {
protected:
    ActionWorld()
        : m_stageType(g_BtData.stageType), m_floor(g_BtData.floor), m_turnStep(g_BtData.turnStep),
          m_totalTurns(g_BtData.totalTurns), m_floorItem(g_BtData.floorItem), m_maxTool(g_BtData.maxTool),
          m_playerNum(g_BtData.playerNum)
    {
        SetFloor({"1111111", "1111111", "1111111", "1111111", "1111111", "1111111", "1111111"});
        g_BtData.stageType = STAGETYPE_DUNGEON;
        g_BtData.floor = 1;
        g_BtData.turnStep = 0;
        g_BtData.totalTurns = 0;
        g_BtData.floorItem = BtItem{};
        g_BtData.maxTool = 20;
        g_BtData.playerNum = 1;
        for (int32_t id : {int32_t{kFood}, int32_t{kDrink}, int32_t{kCard}, int32_t{kSpear}})
            SetUnitInfo(id, 2);
        g_BtData.items = {ItemKind(kFood, ITEMTYPE_FOOD, 10),       ItemKind(kDrink, ITEMTYPE_DRINK, 10),
                          ItemKind(kCard, ITEMTYPE_CARD, 1),        ItemKind(kSpear, ITEMTYPE_WEAPON, 1),
                          ItemKind(SPEAR_GUNGNIR, ITEMTYPE_WEAPON, 1), ItemKind(ARMOR_MIO, ITEMTYPE_ARMOR, 1),
                          ItemKind(ORNAMENT_HUNGRY, ITEMTYPE_ORNAMENT, 1),
                          ItemKind(SWORD_LEVATEINN, ITEMTYPE_WEAPON, 1)};
        for (int32_t id : {int32_t{SPEAR_GUNGNIR}, int32_t{ARMOR_MIO}, int32_t{ORNAMENT_HUNGRY},
                           int32_t{SWORD_LEVATEINN}})
            SetUnitInfo(id, 2);

        scene = new CBtScene(STAGE_FOREST);
        g_BtScene = scene;
        scene->battleField = new CBattleField;
        scene->battleField->log = new BattleLog;
        scene->autoSavePending = false;

        player = Creature(RACE_KAEDE);
        SetUnitInfo(RACE_TSUBAKI, 1);
        SetRace(RACE_TSUBAKI, 1);
        BtParamBlock& p = player->status.param;
        p.values[kStatFullness] = 50;
        p.values[kStatMaxFullness] = 100;
        p.values[kStatHp] = 500;
        p.values[kStatMaxHp] = 1050;
        player->status.race = RACE_KAEDE;
        player->SetCell(3, 3);
        player->SetDir(DIR_SOUTH);
        g_PlayerUnit = player;
        g_BtData.player = player->status;
    }

    ~ActionWorld() override
    {
        g_BtScene = nullptr;
        delete scene;
        g_BtData.stageType = m_stageType;
        g_BtData.floor = m_floor;
        g_BtData.turnStep = m_turnStep;
        g_BtData.totalTurns = m_totalTurns;
        g_BtData.floorItem = m_floorItem;
        g_BtData.maxTool = m_maxTool;
        g_BtData.playerNum = m_playerNum;
    }

    // A bag entry of the kind; worn by the player with `worn`.
    static int32_t GiveItem(int32_t id, int32_t count = 1, bool worn = false)
    {
        BtItem item{};
        item.InitItem(id, 0, 0, count);
        item.flags &= ~kItemUnidentified;
        if (worn)
            item.flags |= kItemEquipped10;
        g_BtData.tools.push_back(item);
        return static_cast<int32_t>(g_BtData.tools.size()) - 1;
    }

    // An item unit lying on a cell.
    static CBattleUnit* FloorItem(int32_t id, int32_t count, int32_t x, int32_t y)
    {
        CBattleUnit* unit = CreateBattleUnit(id);
        unit->item.InitItem(id, 0, 0, count);
        unit->SetCell(x, y);
        return unit;
    }

    // The records queued for a unit, in order.
    std::vector<BtOutcome> OutcomesFor(const CBattleUnit* unit) const
    {
        std::vector<BtOutcome> found;
        for (const BtOutcome& outcome : scene->outcomes)
            if (outcome.targetSerial == unit->serial)
                found.push_back(outcome);
        return found;
    }

    // The log's lines joined, to look for words in.
    std::string LogText() const
    {
        std::string text;
        for (const std::string& line : scene->battleField->log->lines)
            text += line + "\n";
        return text;
    }

    CBtScene* scene = nullptr;
    CBattleUnit* player = nullptr;

private:
    EffectRegistryScope m_effects; // the delayed sounds and effects actions queue
    int32_t m_stageType;
    int32_t m_floor;
    int32_t m_turnStep;
    int32_t m_totalTurns;
    BtItem m_floorItem;
    int32_t m_maxTool;
    int32_t m_playerNum;
};
