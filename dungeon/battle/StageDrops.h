// What fallen units drop on the two stages with drop tables: the festival
// (a few foods and drinks) and the last pack's boss (an ornament, refining
// cards and strong weapons).
#pragma once

#include <vector>

#include "gamedata/BtItem.h"

class CBattleUnit;

// The items a unit of the race drops on the stage, drawn from g_Random;
// empty on other stages and for units that drop nothing.
std::vector<BtItem> RollStageDrops(int32_t stage, int32_t race);
