// Filling a new floor with enemies, items and traps chosen from the
// appearance tables by the floor's level, each on a free tile of the
// current map. Every draw comes from g_Random in a fixed order, so a floor
// is populated alike from the same state.
#pragma once

#include <cstdint>

class CBattleUnit;

// The floor the tables are read at: the current floor, 0 on the tutorial
// stage; and the enemy level of that floor.
int32_t PopulationFloor();
int32_t PopulationLevel();

// One enemy. level < 0: the floor's level. race -4: the enemy of the rescue
// request in "BtlRescueID"; 0 (or a rescue request that is not found): a
// weighted pick. x -1: a random free tile, else the first free cell of
// (x, y) and the three rings around it, or a random free tile when none is.
// direction -1: random. Null when no race is offered or the unit cannot be
// made or placed; floorFull, when given, is set when no free tile was left,
// so a caller placing many can stop.
CBattleUnit* SpawnEnemy(int32_t level, int32_t race, int32_t x, int32_t y, int32_t direction,
                        bool* floorFull = nullptr);

// The floor's enemies: as many as the count table gives for its level.
void SpawnFloorEnemies();

// The floor's items, group by group; keepUnidentified false leaves every
// piece identified.
void PlaceFloorItems(bool keepUnidentified);

// The floor's traps; without allowDeadly no pitfall and no death trap.
void PlaceFloorTraps(bool allowDeadly);

// A new floor whole: enemies, items, traps, each spread over the rooms
// from fresh room counts.
void PopulateFloor(bool allowDeadly);

// Puts a new unit on a random free tile. When the floor has no free tile
// left it logs, deletes the unit and answers false.
bool PlaceNewUnit(CBattleUnit* unit);
