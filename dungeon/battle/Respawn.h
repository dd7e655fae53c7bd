// Enemies that return to a dungeon floor as its turns go by.
#pragma once

#include <cstdint>

class CBtScene;

// How many live enemies a floor may hold for another to respawn, by the
// stage and the floor's enemy level; the levels with two choices draw one.
int32_t RespawnEnemyCap(int32_t stage, int32_t level);

// Every 60th turn of a dungeon floor whose tables allow it, one enemy drops
// in on a random cell while the floor holds no more live enemies than the
// cap; never on a puzzle stage. True when one came.
bool RespawnEnemy(CBtScene* scene);
