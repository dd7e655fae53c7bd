// How a unit other than the player chooses its next action: global vetoes,
// the race's special actions, the basic attack, an approach to the player
// (or a flight from it) and a wander. Every random draw is one
// g_Random.NextInt(), taken only where its test is reached.
#pragma once

#include "dungeon/unit/BtAction.h"

class CBattleUnit;

// The unit's choice: kind 1 stand facing dir, 2 move dir (then dir2), 3
// basic attack towards dir (value = race id), 4 special action value towards
// dir, 5 rest; a stored action of another kind than 0, 1 or 2 comes back
// unchanged.
BtAction ThinkUnit(CBattleUnit* unit);
