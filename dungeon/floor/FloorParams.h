// The generator's parameters for a new floor, by stage and floor tier.
#pragma once

#include "dungeon/floor/RogueMap.h"

// A dungeon-type stage takes the row of its enemy level (the tutorial's row
// on the tutorial stage at any level), drawing from g_Random in this order:
// the orientation of a non-square grid (a fresh number, even for the first
// form), or one discarded number on the deepest tier, then the room count.
// Any other stage type is one room of sizeA x sizeB tiles, with no draw.
RogueMapParam ChooseRogueMapParam(int stage, int enemyLevel, int stageType, int sizeA, int sizeB);
