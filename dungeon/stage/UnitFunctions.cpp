/*
 * Puts enemies, items, traps and the rescue request on the current floor and moves or turns units
 * already there. The UNIT_ functions first ask SceneFor whether there is a stage; SetItemUnit and
 * SetTrapUnit do the building without that check. Both create the unit, verify its kind,
 * initialise it, hand it to PlaceObject and then set how it faces and shows. After a failed
 * placement the unit is gone, so its pointer must not be used again.
 */
#include "dungeon/stage/UnitFunctions.h"

#include "core/RescueRecord.h"
#include "core/Settings.h"
#include "dungeon/RescueServices.h"
#include "dungeon/population/FloorPopulation.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/CellSearch.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/system/Log.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"

bool g_AllowDeathTraps = false;

namespace {

constexpr int32_t kLastRing = 3;

bool IsSleepingTrapFloor(int32_t stageType)
{
    return stageType == STAGETYPE_BOSS || stageType == STAGETYPE_EVENT || stageType == STAGETYPE_RESCUE;
}

// Items and traps lie in the object slot: the first free one around (x, y),
// else any free cell. False (the unit deleted, floorFull set when given)
// when none is left.
bool PlaceObject(CBattleUnit* unit, int32_t x, int32_t y, bool* floorFull)
{
    int32_t cellX = 0, cellY = 0;
    // A negative x, such as -1, asks for no special spot and goes straight to PlaceNewUnit; y is
    // not tested.
    if (x >= 0 && FindFreeCell(&cellX, &cellY, x, y, kCellForObject, unit, 0, kLastRing, false)) {
        unit->SetCell(cellX, cellY);
        return true;
    }
    if (PlaceNewUnit(unit))
        return true;
    if (floorFull != nullptr)
        *floorFull = true;
    return false;
}

} // namespace

void UNIT_SetAllUnit(bool allowDeathTraps)
{
    if (!SceneFor("UNIT_SetAllUnit"))
        return;
    g_AllowDeathTraps = allowDeathTraps;
    SpawnFloorEnemies();
    // The per-room counts are cleared between the kinds, so enemies already placed do not count
    // when items are spread, nor items when traps are.
    ResetRoomUnitCounts();
    PlaceFloorItems(true);
    ResetRoomUnitCounts();
    PlaceFloorTraps(allowDeathTraps);
}

void UNIT_SetEnemy(int level, int race, int x, int y, int direction)
{
    if (SceneFor("UNIT_SetEnemy"))
        SpawnEnemy(level, race, x, y, direction);
}

void UNIT_SetItem(int id, int x, int y, int count)
{
    if (SceneFor("UNIT_SetItem"))
        SetItemUnit(id, x, y, count, nullptr);
}

void UNIT_SetTrap(int id, int x, int y, int level)
{
    if (SceneFor("UNIT_SetTrap"))
        SetTrapUnit(id, x, y, level, nullptr);
}

void SetItemUnit(int id, int x, int y, int count, bool* floorFull)
{
    CBattleUnit* unit = CreateBattleUnit(id);
    if (unit == nullptr)
        return;
    if (!unit->IsItem() || !unit->item.InitItem(id, 0, 0, count)) {
        LogPrintf("UNIT_SetItem: %d is no item", id);
        delete unit;
        return;
    }
    unit->item.flags &= ~kItemUnidentified;
    if (!PlaceObject(unit, x, y, floorFull))
        return;
    // Directions run clockwise from 0 at north, so 4 faces south.
    unit->SetDir(4);
    unit->SetActionAnime(nullptr, 0.0, 0.0, -1);
    unit->SetVisible(true, true);
}

void SetTrapUnit(int id, int x, int y, int level, bool* floorFull)
{
    CBattleUnit* unit = CreateBattleUnit(id);
    if (unit == nullptr)
        return;
    if (!unit->IsTrap()) {
        LogPrintf("UNIT_SetTrap: %d is no trap", id);
        delete unit;
        return;
    }
    // Level 0 takes the floor's level from GetEnemyLevel, while 5 stays 5.
    unit->InitTrap(0, level < 1 ? g_BtData.GetEnemyLevel(-1) : level);
    if (!PlaceObject(unit, x, y, floorFull))
        return;
    unit->SetDir(4);
    unit->SetActionAnime(nullptr, 0.0, 0.0, -1);
    if (IsSleepingTrapFloor(g_BtData.stageType)) {
        // Revealed is bit 0 and dormant bit 1: flags of 1 become (1 | 2) & ~1 = 2, so the trap
        // sleeps without counting as revealed.
        unit->state.flags = (unit->state.flags | kStateDormant) & ~kStateRevealed;
        unit->SetVisible(false, true);
    } else if ((unit->state.flags & kStateRevealed) == 0) {
        unit->SetVisible(false, true);
    }
}

void UNIT_SetRescue()
{
    if (!SceneFor("UNIT_SetRescue") || g_EnableRescue == 0 || GetVar("Difficulty") < 0)
        return;
    // Rescue requests are searched by floors counted from 1 at startFloor: with startFloor 5,
    // floor 7 is searched as 3.
    const int floor = g_BtData.floor - g_BtData.startFloor + 1;
    const int kind = g_BtData.stageType == STAGETYPE_BOSS ? 2 : 1;
    RescueRecord record;
    if (!GetRescueServices().SearchRescue(g_BtData.stage, floor, kind, &record))
        return;
    CBattleUnit* unit = CreateBattleUnit(TRAP_RESCUE);
    if (unit == nullptr)
        return;
    unit->InitTrap(0, g_BtData.GetEnemyLevel(-1));
    unit->state.param = record.id;
    if (PlaceNewUnit(unit))
        unit->SetActionAnime(nullptr, 0.0, 0.0, -1);
}

void UNIT_SetPoint(int key, int x, int y)
{
    if (!SceneFor("UNIT_SetPoint"))
        return;
    CBattleUnit* unit = FindUnit(key);
    if (unit == nullptr || (unit->cellX == x && unit->cellY == y))
        return;
    const CellSearchMode mode = unit->IsCreature() ? kCellForCreature : kCellForObject;
    int32_t cellX = 0, cellY = 0;
    // The unit may end up beside (x, y) when that cell is taken; a negative x or no free cell
    // nearby makes it try a random one.
    if (x >= 0 && FindFreeCell(&cellX, &cellY, x, y, mode, unit, 0, kLastRing, false))
        unit->SetCell(cellX, cellY);
    else
        unit->PlaceRandom(false, false, 0);
}

void UNIT_SetDir(int key, int direction)
{
    if (!SceneFor("UNIT_SetDir"))
        return;
    if (CBattleUnit* unit = FindUnit(key); unit != nullptr)
        unit->SetDir(direction);
}
