// Kinds 13 and 14: another party member takes the field, or the stage is
// suspended. Neither uses up the turn.
#include "dungeon/PartyQueries.h"
#include "dungeon/battle/ActionKinds.h"
#include "dungeon/battle/ActionSupport.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/system/Log.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"

namespace {

constexpr double kSwitchFullness = -3.0;
constexpr double kSwitchWait = 0.125;

} // namespace

ActionResult PlaySwitchMember(CBtScene* scene, const BtAction& action)
{
    CBattleUnit* previous = action.actor;
    const int32_t race = action.member;
    // Refused before anything is touched, also when the member asked for is already on the field.
    if (!IsPlayerCharacter(race) || race == previous->Id())
        return {false};
    const bool revealedBefore = RevealsMap(*previous);
    // The leaving unit's status goes into the party's, is recalculated for the new race there, and
    // is then handed to the new unit.
    g_BtData.player = previous->status;
    g_BtData.RecalcPlayerStatus(race);
    CBattleUnit* member = CreateBattleUnit(race);
    if (member == nullptr) {
        LogPrintf("RunUnitAction: no unit for the party member %d", race);
        // The party's status was already recalculated for the other race, so it is built again for
        // the unit that stays.
        RecalcPlayerUnit(previous);
        return {false};
    }
    member->status = g_BtData.player;
    member->SetCell(previous->cellX, previous->cellY);
    member->SetDir(previous->GetDir());
    member->SetActionAnime(nullptr, 0, 0, -1);
    // Both globals must move to the new unit before the old one is deleted. After that
    // action.actor points to a deleted unit and must not be used.
    g_PlayerUnit = member;
    g_CameraTargetUnit = member;
    delete previous;

    member->PlaySound(0, 0, 0);
    scene->RefreshHud(true);
    // The change costs 3 fullness, unless any party member wears this ornament.
    if (!IsEquippedByAny(ORNAMENT_HUNGRY))
        QueueOutcome(scene, member, 0.0).fullnessChange = kSwitchFullness;
    scene->ExtendWait(kSwitchWait);
    const bool revealed = RevealsMap(*member);
    if (revealed != revealedBefore)
        scene->SetMapRevealed(revealed, false);
    // A completed switch returns the same value as a refused one, so the result does not tell them
    // apart.
    return {false};
}

ActionResult PlaySuspend(CBtScene* scene, const BtAction&)
{
    // Nothing is saved here: the result variable and the scene's flag only record the request.
    SetVar("BtlResult", BTLRSL_SAVE);
    scene->saveRequested = true;
    return {false};
}
