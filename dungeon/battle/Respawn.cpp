#include "dungeon/battle/Respawn.h"

#include "dungeon/battle/BattleRolls.h"
#include "dungeon/population/FloorPopulation.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/system/Random.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"

namespace {

constexpr int32_t kRespawnTurns = 60;
constexpr float kDropHeight = 40.0f;
constexpr double kDropTime = 0.5;

} // namespace

int32_t RespawnEnemyCap(int32_t stage, int32_t level)
{
    if (stage == STAGE_TUTORIAL)
        return 0;
    if (level <= 4)
        return 1;
    if (level <= 9)
        return RandomRange(1, 2);
    if (level <= 15)
        return 2;
    if (level <= 22)
        return RandomRange(2, 3);
    if (level <= 30)
        return 3;
    return RandomRange(3, 4);
}

bool RespawnEnemy(CBtScene* scene)
{
    // A puzzle is won by beating the units of its file, so none is ever
    // added to them, whatever the stage type and the appear tables say.
    if (IsPuzzleStage() || g_BtData.stageType != STAGETYPE_DUNGEON || scene->turnCount % kRespawnTurns != 0 ||
        !g_BtData.CanRespawnEnemy())
        return false;
    const int32_t cap = RespawnEnemyCap(g_BtData.stage, g_BtData.GetEnemyLevel(-1));
    if (scene->CountLiveEnemies() > cap)
        return false;
    CBattleUnit* enemy = SpawnEnemy(-1, 0, -1, -1, DIR_SOUTH);
    if (enemy == nullptr)
        return false;
    enemy->OffsetTo({0.0f, kDropHeight, 0.0f}, 0.0);
    enemy->OffsetTo({0.0f, 0.0f, 0.0f}, kDropTime, LinearEase);
    return true;
}
