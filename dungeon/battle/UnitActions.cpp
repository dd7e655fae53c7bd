#include "dungeon/battle/UnitActions.h"

#include <iterator>

#include "dungeon/battle/ActionKinds.h"
#include "dungeon/battle/PlayerUpkeep.h"
#include "dungeon/battle/TurnBookkeeping.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/system/Log.h"

namespace {

using ActionHandler = ActionResult (*)(CBtScene*, const BtAction&);

// By kind, 1 to 15.
constexpr ActionHandler kHandlers[] = {
    nullptr,        PlayPass,     PlayMove,  PlayAttack, PlaySkill,  PlayLoseTurn,     PlayUse,         PlayEquip,
    PlayEquip,      PlayThrow,    PlayPut,   PlayPickUp, PlayExchange, PlaySwitchMember, PlaySuspend, PlayFloorObject,
};

constexpr int32_t kHpToOneSkill = 31;

// The player's own price of a skill replaces the upkeep of that action.
bool TakesUpkeep(const BtAction& action) { return !(action.kind == kActionSkill && action.value == kHpToOneSkill); }

} // namespace

int RunUnitAction(CBtScene* scene, const BtAction& action)
{
    if (scene == nullptr || action.actor == nullptr)
        return 0;
    if (action.kind <= kActionNone || action.kind >= static_cast<int32_t>(std::size(kHandlers))) {
        LogPrintf("RunUnitAction: unknown action kind %d", action.kind);
        return 0;
    }
    // The action may delete its actor (a member switch, a new costume): once
    // a unit was deleted it is found again by its serial, and a player
    // rebuilt stays the player.
    const uint64_t actorSerial = action.actor->serial;
    const uint64_t deletions = UnitDeletionCount();
    const bool byPlayer = action.actor == g_PlayerUnit;
    const ActionResult result = kHandlers[action.kind](scene, action);
    if (!result.usedTurn)
        return 0;
    scene->autoSavePending = true;
    CBattleUnit* actor = action.actor;
    if (byPlayer)
        actor = g_PlayerUnit;
    else if (UnitDeletionCount() != deletions)
        actor = FindUnitBySerial(actorSerial);
    if (byPlayer && TakesUpkeep(action))
        QueuePlayerUpkeep(scene, result.ate);
    FinishTurn(scene, actor, action);
    return 1;
}
