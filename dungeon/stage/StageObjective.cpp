// Whether the stage is won when a unit falls, and the items the stage
// drops for its fallen.
#include <algorithm>

#include "dungeon/battle/UnitActions.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "effects/DelayEffect.h"
#include "engine/system/Random.h"
#include "gamedata/BtData.h"
#include "gamedata/IdRanges.h"
#include "gamedata/Int32Range.h"
#include "script/ScriptConstants.h"
#include "script/StoryMedia.h"
#include "script/VariableStore.h"

namespace {

constexpr int32_t kHouseClearedMusic = 18;
constexpr int32_t kOrnamentChance = 30;

template <typename Predicate>
int32_t CountUnits(Predicate counts)
{
    return static_cast<int32_t>(std::count_if(g_UnitList.begin(), g_UnitList.end(), [&counts](const CBtUnit* unit) {
        return counts(*static_cast<const CBattleUnit*>(unit));
    }));
}

int32_t CountLiveBosses()
{
    return CountUnits([](const CBattleUnit& unit) { return !unit.dead && IsBossId(unit.Id()); });
}

bool HasExit()
{
    return CountUnits([](const CBattleUnit& unit) { return unit.Id() == TRAP_EXIT || unit.Id() == TRAP_EXIT2; }) > 0;
}

// The last enemy of a rescue floor may leave its race's ornament.
void DropRescueOrnament(CBtScene* scene, const CBattleUnit& fallen)
{
    int32_t chance = kOrnamentChance;
    const int32_t level = g_BtData.GetEnemyLevel(-1);
    // The chance is 30 unless the maze's enemy level is higher. Level 50 gives 50, or 55 with
    // Difficulty above 0; level 95 gives 104 there, which is a certain drop because the remainder
    // below is at most 99.
    if (g_BtData.stage == STAGE_MAZE && level > kOrnamentChance)
        chance = level;
    if (GetVar("Difficulty") > 0)
        chance = TruncateToInt32(chance * 1.1);
    // The number is drawn before the ornament is looked up, so a race without one uses up a random
    // number too.
    const bool drops = g_Random.NextInt() % 100 < chance;
    const int32_t ornament = GetRaceOrnament(fallen.Id());
    if (drops && ornament != 0 && scene->DropRaceItem(ornament, fallen.cellX, fallen.cellY, false, 0, 3, false))
        PlaySeDelayed("sb050", 100, 0.0);
}

} // namespace

// Counts what must fall for the stage type and declares the win when none of it stands. A win
// stores the result and the fallen unit's id for the scripts, sets winRequested and extends the
// wait; otherwise 0 is returned and none of this happens.
int CBtScene::CheckObjective(CBattleUnit* fallen)
{
    // Starting at 1 keeps stage types without a count from being won here. STAGETYPE_HOUSE is one
    // of them: clearing it changes the music and leaves this at 1.
    int32_t standing = 1;
    switch (g_BtData.stageType) {
    case STAGETYPE_BOSS: standing = CountLiveBosses(); break;
    case STAGETYPE_EVENT: standing = CountLiveEnemies(); break;
    case STAGETYPE_RESCUE:
        standing = CountLiveEnemies();
        if (standing == 0 && fallen != nullptr)
            DropRescueOrnament(this, *fallen);
        break;
    case STAGETYPE_HOUSE:
        if (CountLiveEnemies() == 0)
            _playmusic(kHouseClearedMusic, 2, 100);
        break;
    default: break;
    }
    // A puzzle floor without an exit is won by its last enemy.
    const bool won = standing == 0 || (g_BtData.stage == STAGE_EDIT && !HasExit() && CountLiveEnemies() == 0);
    if (!won)
        return 0;
    SetVar("BtlResult", BTLRSL_WIN);
    // A call without a fallen unit can still win, and then stores 0 as the id.
    SetVar("BtlParam", fallen != nullptr ? fallen->Id() : 0);
    winRequested = true;
    ExtendWait(fallen != nullptr && IsBossId(fallen->Id()) ? 4.0 : 2.0);
    return 1;
}

bool CBtScene::DropRaceItem(int32_t itemId, int32_t x, int32_t y, bool log, int32_t firstRing, int32_t lastRing,
                            bool random)
{
    BtItem item{};
    if (!item.InitItem(itemId, 0, 0, 1))
        return false;
    // Cleared after InitItem, so the dropped item is neither unidentified nor cursed whatever
    // InitItem set.
    item.flags &= ~(kItemUnidentified | kItemCursed);
    return PlaceItem(item, x, y, log, firstRing, lastRing, random);
}
