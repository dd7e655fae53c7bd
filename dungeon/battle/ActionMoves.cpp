// Kinds 1, 2, 5 and 15: the actions that only move or stand.
#include <string>

#include "core/Settings.h"
#include "dungeon/battle/ActionKinds.h"
#include "dungeon/battle/ActionSupport.h"
#include "dungeon/battle/AttackResolution.h"
#include "dungeon/message/BattleMessage.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitNames.h"
#include "gamedata/DirOffset.h"

namespace {

constexpr double kObjectDelay = 0.25;

// The object acts on the unit standing on it: its record for the unit, then
// a trap's own action.
void ActOn(CBtScene* scene, CBattleUnit* object, CBattleUnit* unit)
{
    QueueOutcome(scene, unit, kObjectDelay).SetAttacker(object);
    if (!object->IsTrap())
        return;
    double values[7];
    CopyStatusValues(object->status, values);
    ResolveAttack(scene, MakeAction(kActionFloorObject, object, unit->GetDir(), object->Id()), values, kObjectDelay,
                  false, true);
}

// Something worth stopping for on a cell: a creature, an item or a trap
// the player knows of.
bool IsOfInterest(int32_t x, int32_t y)
{
    const RogueTile* tile = g_CurrentMap != nullptr ? g_CurrentMap->TileAt(x, y) : nullptr;
    if (tile == nullptr)
        return false;
    if (tile->unit != nullptr)
        return true;
    const CBattleUnit* object = tile->object;
    return object != nullptr && (object->IsItem() || (object->IsTrap() && (object->state.flags & kStateRevealed) != 0));
}

// Running stops beside anything of interest ahead: the five cells around
// the heading.
void LookAhead(CBtScene* scene, const CBattleUnit& runner, int32_t heading)
{
    if (!scene->fastHeld || !scene->fastArmed || g_BtlSkipEnable != 0)
        return;
    for (int32_t turn = -2; turn <= 2; ++turn) {
        const GridSquare step = GetDirOffset(heading + turn);
        if (IsOfInterest(runner.cellX + step.x, runner.cellY + step.y))
            scene->fastArmed = false;
    }
}

} // namespace

ActionResult PlayPass(CBtScene*, const BtAction& action)
{
    action.actor->SetActionAnime("STEP", 0, 0, action.dir);
    return {};
}

ActionResult PlayMove(CBtScene* scene, const BtAction& action)
{
    CBattleUnit* actor = action.actor;
    // A move of two parts takes the time of one.
    const bool twoParts = action.dir2 >= 0 && action.dir2 < 8;
    const double pace = twoParts ? 2.0 : 1.0;
    actor->SetActionAnime("RUN", 0, 0, -1);
    actor->StepDir(action.dir, pace);
    int32_t heading = action.dir;
    int32_t taken = -1;
    if (twoParts && actor->CanStepDir(action.dir2, false, &taken, false)) {
        actor->StepDir(action.dir2, pace);
        heading = action.dir2;
    }
    if (actor != g_PlayerUnit)
        return {};
    scene->RefreshVisibility();
    CBattleUnit* object = ObjectUnder(*actor);
    // A dormant trap (an exit before the boss falls) is not there yet.
    if (object != nullptr && !object->IsDormant()) {
        if (scene->fastHeld && g_BtlSkipEnable == 0)
            scene->fastArmed = false;
        ActOn(scene, object, actor);
    }
    LookAhead(scene, *actor, heading);
    return {};
}

ActionResult PlayLoseTurn(CBtScene* scene, const BtAction& action)
{
    CBattleUnit* actor = action.actor;
    const char* format = actor->Counter(kCounterSleep) != 0       ? "$0%s%s%s@%s は/眠って/いる%s@l"
                         : actor->Counter(kCounterParalysis) != 0 ? "$0%s%s%s@%s は/痺れて/動けない%s@n"
                                                                  : nullptr;
    if (format != nullptr)
        LogUnitLine(scene, format, actor, 2, 4);
    return {};
}

ActionResult PlayFloorObject(CBtScene* scene, const BtAction& action)
{
    CBattleUnit* object = ObjectUnder(*action.actor);
    if (object == nullptr)
        return {false};
    ActOn(scene, object, action.actor);
    return {};
}
