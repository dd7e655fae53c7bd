#include "dungeon/battle/PlayerUpkeep.h"

#include <algorithm>
#include <cmath>

#include "dungeon/battle/ActionSupport.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/BtData.h"
#include "gamedata/Int32Range.h"
#include "script/ScriptConstants.h"

namespace {

constexpr int32_t kActionsPerMeal = 10;
constexpr double kUpkeepDelay = 0.2;

// HP a fed player regains on an action: 1 % of the maximum, and one more on
// every second action when the maximum's last two digits reach 50; below 100
// one on every second action.
double Regeneration(int64_t maxHp, bool evenAction)
{
    if (maxHp < 100)
        return evenAction ? 1.0 : 0.0;
    const int64_t bonus = maxHp % 100 >= 50 && evenAction ? 1 : 0;
    return static_cast<double>(maxHp / 100 + bonus);
}

} // namespace

UpkeepChange NextPlayerUpkeep(double fullness, double maxHp, bool ate, bool regenerates, int32_t* counter)
{
    UpkeepChange change;
    if (ate)
        *counter = 0;
    if (fullness > 0.0) {
        if (!ate) {
            // A counter from a save may hold anything: past the limit it ends a meal.
            *counter = *counter < 0 ? 1 : (*counter >= kActionsPerMeal - 1 ? kActionsPerMeal : *counter + 1);
            if (*counter >= kActionsPerMeal) {
                change.fullness = -1.0;
                *counter = 0;
            }
        }
        if (regenerates)
            change.hp = Regeneration(std::max(TruncateToInt32(maxHp), 0), *counter % 2 == 0);
    } else if (!ate) {
        change.hp = -std::trunc(std::clamp(maxHp, 0.0, double{INT32_MAX}) * 0.05);
        *counter = 0;
    }
    return change;
}

void QueuePlayerUpkeep(CBtScene* scene, bool ate)
{
    CBattleUnit* player = g_PlayerUnit;
    if (scene == nullptr || player == nullptr || player->Counter(kCounterPoison) != 0)
        return;
    const double fullness = player->status.param.values[kStatFullness];
    const double maxHp = player->status.param.values[kStatMaxHp];
    const UpkeepChange change =
        NextPlayerUpkeep(fullness, maxHp, ate, g_BtData.stage != STAGE_EDIT, &g_BtData.turnStep);
    BtOutcome& outcome = QueueOutcome(scene, player, kUpkeepDelay);
    outcome.fullnessChange = change.fullness;
    outcome.hpChange = change.hp;
    outcome.ready = 1;
}
