/*
 * Runs the three placing passes in a fixed order, gives them the level at which they read their
 * tables, and holds the one helper that puts a new unit down or disposes of it.
 */
#include "dungeon/population/FloorPopulation.h"

#include "dungeon/unit/BattleUnit.h"
#include "engine/system/Log.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"

int32_t PopulationFloor() { return g_BtData.stage == STAGE_TUTORIAL ? 0 : g_BtData.floor; }

int32_t PopulationLevel() { return g_BtData.GetEnemyLevel(PopulationFloor()); }

void PopulateFloor(bool allowDeadly)
{
    ResetRoomUnitCounts();
    SpawnFloorEnemies();
    ResetRoomUnitCounts();
    PlaceFloorItems(true);
    ResetRoomUnitCounts();
    PlaceFloorTraps(allowDeadly);
}

bool PlaceNewUnit(CBattleUnit* unit)
{
    if (!unit->PlaceRandom(false, false, 0)) {
        LogPrintf("PlaceNewUnit: no free tile is left on the floor for unit %d.", unit->Id());
        // The unit is gone after this, so a caller must not touch its pointer once false comes
        // back.
        delete unit;
        return false;
    }
    return true;
}
