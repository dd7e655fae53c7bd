/*
 * Maps a stage and floor to the stage record that names the map; only maze floors are grouped into
 * tiers.
 */
#include <algorithm>
#include <cstring>

#include "dungeon/stage/BtScene.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"

namespace {

constexpr int32_t kMazeTiers = 5;

// Floors per maze tier by difficulty: below 0, 0, above 0.
int32_t MazeFloorsPerTier(int difficulty)
{
    if (difficulty < 0)
        return 6;
    return difficulty == 0 ? 10 : 20;
}

} // namespace

int32_t GetMapTier(int32_t stage, int32_t floor)
{
    if (stage != STAGE_MAZE)
        return stage;
    // With MazeDiff 0, floor 11 gives (11 - 1) / 10 + 1 = 2, and floors from 41 on stay at 5.
    const int32_t perTier = MazeFloorsPerTier(GetVar("MazeDiff"));
    if (floor < 1)
        return 1;
    // (floor - 1) / perTier cannot overflow: floor >= 1.
    return std::min(kMazeTiers, (floor - 1) / perTier + 1);
}

std::string GetMapName(int32_t stage, int32_t floor)
{
    const STAGEINFO* info = g_BtData.GetStageInfo(GetMapTier(stage, floor));
    if (info == nullptr)
        return {};
    // The bound covers a name that fills its array without a terminator.
    return std::string(info->mapName, strnlen(info->mapName, sizeof info->mapName));
}
