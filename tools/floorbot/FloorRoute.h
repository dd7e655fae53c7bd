// The floor bot's way to the exit: the first step of a shortest walk over
// the floor's passable cells in eight directions, a diagonal step only where
// both cells beside it are open, as the player's own steps are ruled.
#pragma once

#include <cstdint>

class CBattleUnit;
class RogueMap;

struct RouteStep {
    bool found = false;
    int32_t direction = -1; // 0-7 clockwise from north
    CBattleUnit* occupant = nullptr; // the creature standing on the step's cell
};

// The step from (x, y) toward the exit unit's cell. Cells holding a trap
// other than the exit are avoided while a way around them exists; creatures
// do not block the way (the bot attacks them), but of equal ways one whose
// first cell is empty is taken.
RouteStep NextStepToExit(RogueMap& map, int32_t x, int32_t y, const CBattleUnit& exit);
