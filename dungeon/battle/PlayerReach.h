// How far the player strikes: the reach list of the player's turn and the
// creatures a click may choose.
#pragma once

#include <cstdint>

class CBattleUnit;

// 2 cells, or 1 for race 10 unless the hero's set is worn.
int32_t PlayerReach(const CBattleUnit& player);
// A visible creature stands at the offset and the line to it is clear.
bool IsReachableUnitAt(const CBattleUnit& player, int32_t dx, int32_t dy);
