/*
 * Advances the battle by one frame: it scales the frame time, settles effects, waits and endings,
 * then runs the phases kept in scene.state. State 1 starts a turn, 2 lets the player or the
 * enemies act, 3 closes the turn and 4 waits for the player's choice. The phases work together
 * through the has-turn bytes and the outcome list, which must be empty before a turn is counted or
 * closed. The field is updated even on frames where no phase runs.
 */
#include "dungeon/battle/TurnLoop.h"

#include <algorithm>
#include <cstdlib>

#include "core/GameMode.h"
#include "core/SaveGame.h"
#include "core/Settings.h"
#include "dungeon/battle/AttackResolution.h"
#include "dungeon/battle/InputReads.h"
#include "dungeon/battle/PartyStatus.h"
#include "dungeon/battle/SceneField.h"
#include "dungeon/battle/StageSaves.h"
#include "dungeon/battle/TurnGrants.h"
#include "dungeon/battle/UnitActions.h"
#include "dungeon/battle/UnitDeparture.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/menu/MenuManager.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/StageFunctions.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/BtData.h"
#include "platform/dinput/DInput.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"

namespace {

// One slow frame never skips more animation than this.
constexpr double kLongestStep = 0.225;
constexpr double kFastForward = 4.0;
// New turns counted in one frame at most: a floor where nobody can be
// granted a turn (every creature dead or swallowing turns) goes on next
// frame instead of holding the frame.
constexpr int kTurnsPerFrame = 1000;

// kGoOn runs the next phase within the same frame; kStop leaves it to the next frame.
enum class Next { kGoOn, kStop };

bool FastForwardRequested(const CBtScene& scene)
{
    return scene.mouseHeld || KeyHeld(DIK_LCONTROL) || KeyHeld(DIK_RCONTROL) || PadHeld(2);
}

// A creature other than the player on the player's cell or one beside it.
bool CreatureBesidePlayer(const CBattleUnit& player)
{
    for (CBtUnit* entry : g_UnitList) {
        const auto* unit = static_cast<const CBattleUnit*>(entry);
        if (unit != &player && unit->IsCreature() && !unit->dead &&
            GetUnitDistance(*unit, player) <= 1)
            return true;
    }
    return false;
}

double FrameStep(CBtScene& scene, const CBattleUnit& player, double dt)
{
    scene.fastHeld = FastForwardRequested(scene);
    if (scene.fastArmed && scene.fastHeld) {
        // The skip setting speeds up everything. Without it, time runs faster only while the
        // player moves or has acted, and never with another living creature beside the player.
        if (g_BtlSkipEnable != 0)
            dt *= kFastForward;
        else if ((player.GetMotionTime(kMotionAll, false) > 0 || scene.playerActed) && !CreatureBesidePlayer(player))
            dt *= kFastForward;
    }
    // The cap comes after the speed-up: 0.016 becomes 0.064, but 0.1 becomes 0.225 and not 0.4.
    return std::min(dt, kLongestStep);
}

bool AnyOutcomeHolding(const CBtScene& scene)
{
    return std::any_of(scene.outcomes.begin(), scene.outcomes.end(), [](const BtOutcome& o) { return !o.ready; });
}

// The stage hands control back to the story.
void ReturnToStory(CBtScene& scene)
{
    g_GameMode = MODE_ADV;
    scene.inputBlocked = true;
}

bool IsUnableToAct(const CBattleUnit& unit)
{
    return unit.Counter(kCounterSleep) != 0 || unit.Counter(kCounterParalysis) != 0;
}

Next NewTurn(CBtScene& scene, int* turnsCounted)
{
    // Turns still open from before are played first, without counting a new turn.
    if (AnyCreatureHasTurn()) {
        scene.state = 2;
        return Next::kGoOn;
    }
    if (!scene.outcomes.empty() || ++*turnsCounted > kTurnsPerFrame)
        return Next::kStop;
    // Starts again at 0, since adding to INT32_MAX would overflow.
    scene.turnCount = scene.turnCount == INT32_MAX ? 0 : scene.turnCount + 1;
    GrantTurnsOf(scene.turnCount);
    return Next::kGoOn;
}

Next EnemiesPhase(CBtScene& scene, double dt)
{
    // Set ahead of the returns below. If animation stops this phase, the end of turn runs next,
    // and NewTurn then comes back to state 2 because the open turns are still there.
    scene.state = 3;
    if (!AnyCreatureHasTurn())
        return Next::kGoOn;
    if (CBattleUnit* player = g_PlayerUnit; player != nullptr && HasTurn(*player)) {
        // A sleeping or paralysed player gets no choice: the turn is used up by an action and the
        // enemies may follow in this same call.
        if (IsUnableToAct(*player)) {
            RunUnitAction(&scene, MakeAction(kActionLoseTurn, player, player->GetDir()));
        } else {
            scene.state = 4;
            scene.playerActed = false;
            scene.BuildReachList();
            if (g_BtData.stageType == STAGETYPE_SAVEPOINT)
                PushGameData(nullptr, nullptr, false, true, false, 0);
            return Next::kStop;
        }
    }
    if (SettleFlyingObject() || IsUnitAnimating(dt))
        return Next::kStop;
    RunEnemyTurns();
    // Back to this phase on the next frame, until no creature has a turn left.
    scene.state = 2;
    return Next::kStop;
}

Next EndOfTurn(CBtScene& scene)
{
    if (!scene.outcomes.empty())
        return Next::kStop;
    // A status tick only queues outcomes; the list stays as it is.
    for (CBtUnit* entry : g_UnitList) {
        auto* unit = static_cast<CBattleUnit*>(entry);
        // FinishTurn sets this byte, so counters run down once per closed turn in which the unit
        // acted, not with every turn number. Clearing it prevents a second tick.
        if (GetTurnByte(unit->status, kTurnEnded) == 0)
            continue;
        SetTurnByte(unit->status, kTurnEnded, 0);
        SetTurnByte(unit->status, kTurnPendingReaction, 0);
        QueueStatusTick(unit);
    }
    scene.state = 1;
    return Next::kGoOn;
}

// The enemies act in the order of the list: nearest to the player first.
void SortUnitsByDistance(const CBattleUnit& player)
{
    // The sort is stable, so units at equal distance keep their order.
    std::stable_sort(g_UnitList.begin(), g_UnitList.end(), [&player](const CBtUnit* a, const CBtUnit* b) {
        return GetUnitDistance(static_cast<const CBattleUnit&>(*a), player) <
               GetUnitDistance(static_cast<const CBattleUnit&>(*b), player);
    });
}

Next PlayerPhase(CBtScene& scene, double dt)
{
    if (SettleFlyingObject() || IsUnitAnimating(dt))
        return Next::kStop;
    if (scene.autoSavePending) {
        AutoSaveStage(scene);
        scene.autoSavePending = false;
    }
    // The request stays set while outcomes are pending and is tried again each frame. The party
    // copy must be made before the story takes over.
    if (scene.saveRequested || MazeRequestFailed()) {
        if (scene.outcomes.empty()) {
            WaitMazeJobs(kMazeCounterWaitMs);
            SetVar("BtlResult", BTLRSL_SAVE);
            scene.saveRequested = false;
            CopyPlayerStatusToParty();
            ReturnToStory(scene);
        }
        return Next::kStop;
    }
    if (g_GameMode != MODE_BATTLE || !(dt > 0) || !g_MenuManagers.empty())
        return Next::kStop;
    // The first frame after a menu closes reads no player input.
    if (scene.menuJustClosed) {
        scene.menuJustClosed = false;
        return Next::kStop;
    }
    if (scene.subMenuPending || scene.shortcutPending)
        UpdateMenuResult(dt);
    else
        UpdatePlayerTurn(dt);
    // State 4 means that the player has not finished a choice yet. The unit is tested again
    // because the action may have removed it, and the sort needs it.
    if (scene.state == 4 || g_PlayerUnit == nullptr)
        return Next::kStop;
    SortUnitsByDistance(*g_PlayerUnit);
    scene.battleField->rangeTiles.clear();
    if (scene.autoSavePending)
        AutoSaveStage(scene);
    return Next::kStop;
}

// Actions may replace the player unit (a member switch), so the phases
// read g_PlayerUnit afresh.
void RunPhases(CBtScene& scene, double dt)
{
    int turnsCounted = 0;
    Next next = Next::kGoOn;
    // The condition is tested after the phase, so a frame that begins in state 4 still runs
    // PlayerPhase once, while one that reaches state 4 leaves it for the next frame.
    do {
        switch (scene.state) {
        case 1: next = NewTurn(scene, &turnsCounted); break;
        case 2: next = EnemiesPhase(scene, dt); break;
        case 3: next = EndOfTurn(scene); break;
        case 4: next = PlayerPhase(scene, dt); break;
        default: scene.state = 1; break; // a damaged save
        }
    } while (next == Next::kGoOn && scene.state != 4 && g_PlayerUnit != nullptr);
}

// What the scene does with a frame before the turns may go on; false
// when the rest of the frame is skipped.
bool SettleScene(CBtScene& scene, double dt)
{
    if (g_UnitList.empty())
        return false;
    ResolveEffects(&scene, dt);
    if (scene.waitTime > 0) {
        // A wait of 0.125 at 0.05 a frame holds two frames. The third brings it below zero, resets
        // it and goes on at once.
        scene.waitTime -= dt;
        if (scene.waitTime > 0)
            return false;
        scene.waitTime = 0;
    }
    if (AnyOutcomeHolding(scene))
        return false;
    if (scene.endRequested || scene.winRequested || scene.exitRequested) {
        // Until the last outcome is resolved the request stays set and the phases stand still.
        if (scene.outcomes.empty()) {
            // The end request goes too: a scene used again must not end at once.
            scene.endRequested = scene.winRequested = scene.exitRequested = false;
            SyncPlayerStatusToParty();
            ReturnToStory(scene);
        }
        return false;
    }
    // The removal takes up the rest of the frame, so no phase runs right after it.
    if (scene.leavePending && scene.outcomes.empty()) {
        RemoveLeavingUnit(scene);
        return false;
    }
    return !scene.battleField->IsWait() && !SettleFlyingObject() && g_GameMode != MODE_ADV && g_PlayerUnit != nullptr;
}

} // namespace

int UpdateBattleScene(double dt)
{
    CBtScene* scene = g_BtScene;
    CBattleField* field = ShownSceneField();
    if (field == nullptr)
        return 0;
    if (CBattleUnit* player = g_PlayerUnit; player != nullptr) {
        // The changed step also reaches the field update below, so the field speeds up with the
        // turns. Without a player unit dt stays as it came, without the cap.
        dt = FrameStep(*scene, *player, dt);
        if (dt > 0 && SettleScene(*scene, dt))
            RunPhases(*scene, dt);
    }
    return field->Update(dt) ? 1 : 0;
}

bool IsUnitAnimating(double dt)
{
    // A motion that ends within this frame's dt no longer counts, so the phases need not wait
    // another frame for it.
    return std::any_of(g_UnitList.begin(), g_UnitList.end(),
                       [dt](const CBtUnit* unit) { return unit->GetMotionTime(kMotionAll, false) > dt; });
}
