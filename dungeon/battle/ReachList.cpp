/*
 * Works out whom the player can strike from where it stands. BuildReachList tries the eight
 * directions out to PlayerReach, asks IsReachableUnitAt about each cell, and stores the hits in
 * the scene for the turn's target cycling.
 */
#include "dungeon/PartyQueries.h"
#include "dungeon/battle/Directions.h"
#include "dungeon/battle/PlayerReach.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "script/ScriptConstants.h"

int32_t PlayerReach(const CBattleUnit& player)
{
    if (player.Id() != RACE_KAEDE)
        return 2;
    return HasHeroSet() ? 2 : 1;
}

bool IsReachableUnitAt(const CBattleUnit& player, int32_t dx, int32_t dy)
{
    if (!player.IsLineClear(dx, dy, false) || g_CurrentMap == nullptr)
        return false;
    const RogueTile* tile = g_CurrentMap->TileAt(player.cellX + dx, player.cellY + dy);
    return tile != nullptr && tile->unit != nullptr && tile->unit->visible;
}

void CBtScene::BuildReachList()
{
    reachDirs.clear();
    reachDirIndex = -1;
    const CBattleUnit* player = g_PlayerUnit;
    if (player == nullptr)
        return;
    const int32_t reach = PlayerReach(*player);
    const int32_t facing = player->GetDir();
    for (int32_t turn = 0; turn < 8; ++turn) {
        // The search starts at the facing, so the enemy ahead is listed first: facing 6 gives 6,
        // 7, 0 and on to 5.
        const int32_t direction = (facing + turn) % 8;
        const GridStep step = DirStep(direction);
        for (int32_t distance = 1; distance <= reach; ++distance)
            if (IsReachableUnitAt(*player, step.dx * distance, step.dy * distance)) {
                reachDirs.push_back(direction);
                // One hit is enough; a second unit farther along must not list the direction
                // twice.
                break;
            }
    }
    if (!reachDirs.empty())
        reachDirIndex = 0;
}
