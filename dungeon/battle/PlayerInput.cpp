/*
 * Runs the player's turn from keyboard, pad and mouse. UpdatePlayerTurn passes its guards, reads
 * the modifiers, finds the hovered unit and latches clicks, then reduces keys or cursor to one
 * direction and a set of requests. Decide plays at most one action from these, and the markers and
 * cursor are updated last. The latched click target, the latch flag and the cursor kind live in
 * globals, so they carry over from one update to the next.
 */
#include <cstdlib>

#include "core/CursorState.h"
#include "dungeon/PartyQueries.h"
#include "dungeon/battle/DebugWords.h"
#include "dungeon/battle/Directions.h"
#include "dungeon/battle/FieldMenuKeys.h"
#include "dungeon/battle/InputReads.h"
#include "dungeon/battle/KeyDirection.h"
#include "dungeon/battle/PlayerMarkers.h"
#include "dungeon/battle/PlayerPointer.h"
#include "dungeon/battle/TurnLoop.h"
#include "dungeon/battle/UnitActions.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/input/DIApplication.h"
#include "engine/system/Random.h"
#include "gamedata/BtData.h"
#include "platform/dinput/DInput.h"
#include "script/ScriptConstants.h"

namespace {

// A held key adds this much to an axis. Pad and keys are summed, so a pad X of 600 with the up key
// gives the vector (600, 1000).
constexpr float kKeyAxis = 1000.0f;
constexpr long kPadDeadZone = 500;

// The left click of the player's turn holds its target while the button
// stays down.
bool g_ClickLatched = false;
// Kept between updates, so the cursor holds its last shape when ApplyCursor finds no reason to
// change it.
int g_FloorCursorKind = 0;

struct Modifiers {
    bool look;         // looks along the facing instead of stepping
    bool cycleTarget;  // look mode newly pressed: the next reachable enemy
    bool diagonalOnly; // only diagonal steps
    bool nextMember;
    bool previousMember;
};

Modifiers ReadModifiers()
{
    Modifiers m{};
    m.look = MouseHeld(2) || AnyKeyHeld({DIK_TAB, DIK_BACK}) || PadHeld(4);
    m.cycleTarget = MousePressed(2) || AnyKeyPressed({DIK_TAB, DIK_BACK}) || PadPressed(4);
    m.diagonalOnly = AnyKeyHeld({DIK_LSHIFT, DIK_RSHIFT}) || PadHeld(5);
    m.nextMember = MouseHeld(4) || KeyHeld(DIK_INSERT) || PadHeld(8);
    m.previousMember = MouseHeld(5) || KeyHeld(DIK_DELETE) || PadHeld(9);
    return m;
}

bool CtrlHeld() { return AnyKeyHeld({DIK_LCONTROL, DIK_RCONTROL}) || PadHeld(2); }

// The keys' direction vector: east and north, in the camera's frame.
void KeyVector(float* east, float* north)
{
    *east = 0.0f;
    *north = 0.0f;
    if (const DIApplication* input = g_DIApplication; input != nullptr) {
        const long x = input->padState.lX, y = input->padState.lY;
        // One axis past the dead zone is enough, and then both are taken as they are, even if the
        // other is small. Pad Y grows downwards, hence the minus sign for north.
        if (std::labs(x) >= kPadDeadZone || std::labs(y) >= kPadDeadZone) {
            *east = static_cast<float>(x);
            *north = -static_cast<float>(y);
        }
    }
    struct KeyAxis {
        float east, north;
        std::initializer_list<uint8_t> keys;
    };
    // Keys add up as vectors: up and right together give (1000, 1000), a diagonal, while left and
    // right cancel out and leave no direction.
    static const KeyAxis kAxes[] = {
        {0, 1, {DIK_UP, DIK_W, DIK_NUMPAD8}},           {1, 1, {DIK_E, DIK_NUMPAD9}},
        {1, 0, {DIK_RIGHT, DIK_D, DIK_NUMPAD6}},        {1, -1, {DIK_C, DIK_NUMPAD3}},
        {0, -1, {DIK_DOWN, DIK_X, DIK_S, DIK_NUMPAD2, DIK_NUMPAD5}}, {-1, -1, {DIK_Z, DIK_NUMPAD1}},
        {-1, 0, {DIK_LEFT, DIK_A, DIK_NUMPAD4}},        {-1, 1, {DIK_Q, DIK_NUMPAD7}},
    };
    for (const KeyAxis& axis : kAxes)
        for (uint8_t key : axis.keys)
            if (KeyHeld(key)) {
                *east += axis.east * kKeyAxis;
                *north += axis.north * kKeyAxis;
            }
}

struct Requests {
    bool attack = false;
    bool wait = false;
};

Requests ReadActionKeys(const CBattleUnit& player, bool costumeForbids)
{
    Requests r;
    // Ctrl turns the confirm button from attack into wait. An attack needs a fresh press and a
    // player without a running motion; Return or the pad button held down with Ctrl repeats the
    // wait.
    if (!CtrlHeld()) {
        if (player.motion.empty())
            r.attack = AnyKeyPressed({DIK_RETURN, DIK_NUMPADENTER}) || PadPressed(1);
    } else {
        r.wait = KeyHeld(DIK_RETURN) || KeyPressed(DIK_NUMPADENTER) || PadHeld(1);
    }
    if (costumeForbids)
        r.attack = false;
    return r;
}

void TrackClick(CBtScene& scene, CBattleUnit* hovered)
{
    // The target is fixed at the press and does not follow the cursor while the button stays down.
    // It may be null, which marks a click on the bare floor.
    if (MousePressed(0) && !MouseHeld(1) && IsCursorInWindow()) {
        g_ClickTargetUnit = hovered;
        g_ClickLatched = true;
        scene.mouseHeld = true;
    }
    // Pressing the right button cancels the click just as releasing the left one does.
    if (!MouseHeld(0) || MouseHeld(1)) {
        g_ClickTargetUnit = nullptr;
        g_ClickLatched = false;
    }
}

void PlayAndRunEnemies(CBtScene& scene, const BtAction& action, bool acted)
{
    // The player's action runs before the enemies answer. A move passes acted as false, so only
    // passing the turn sets playerActed here.
    RunUnitAction(&scene, action);
    if (acted)
        scene.playerActed = true;
    RunEnemyTurns();
    scene.state = 2;
}

int32_t SwitchRace(int32_t race, bool next)
{
    // With two members either key swaps between 10 and 20. Otherwise next runs 10, 30, 20, 10 and
    // previous runs the opposite way.
    if (g_BtData.playerNum == 2)
        return race == RACE_KAEDE ? 20 : 10;
    switch (race) {
    case 10: return next ? 30 : 20;
    case 20: return next ? 10 : 30;
    default: return next ? 20 : 10;
    }
}

// Steps, waits, attacks or switches members; true when a key chose an action.
bool Decide(CBtScene& scene, CBattleUnit& player, bool hasDirection, int32_t direction, const Modifiers& m,
            const Requests& requests, bool costumeForbids)
{
    const bool confused = player.Counter(kCounterConfusion) != 0;
    if (hasDirection) {
        scene.fastArmed = true;
        bool acted = false;
        if (!m.look) {
            // Confusion turns the step, not the rule of the held keys.
            const int32_t wanted = confused ? static_cast<int32_t>(Random(8)) : direction;
            // CanStepDir gets the address of this value, so the move uses whatever direction that
            // call leaves in it.
            int32_t taken = wanted;
            const bool blocked =
                (m.diagonalOnly && !IsDiagonal(direction)) || !player.CanStepDir(wanted, true, &taken, false);
            if (!blocked) {
                PlayAndRunEnemies(scene, MakeAction(kActionMove, &player, taken), false);
                acted = true;
            } else if (confused) {
                // A confused player who stumbles against an obstacle loses the turn. With a clear
                // head, a blocked step only turns the player and costs nothing.
                PlayAndRunEnemies(scene, MakeAction(kActionPass, &player, player.GetDir()), true);
                acted = true;
            }
        }
        // In look mode no step was tried, so this turn is all a direction does.
        if (player.motion.empty())
            player.SetDir(direction);
        return acted;
    }
    // Reached only without a direction: steering wins over waiting, waiting over attacking, and
    // attacking over switching members.
    if (requests.wait) {
        PlayAndRunEnemies(scene, MakeAction(kActionPass, &player, player.GetDir()), true);
        return true;
    }
    if (requests.attack) {
        // Unlike a step or a pass, the attack does not call RunEnemyTurns here; it only moves the
        // scene to state 2.
        RunUnitAction(&scene, MakeAction(kActionAttack, &player, confused ? static_cast<int32_t>(Random(8)) : player.GetDir()));
        scene.state = 2;
        return true;
    }
    if (g_BtData.playerNum >= 2 && !costumeForbids && (m.nextMember || m.previousMember)) {
        RunUnitAction(&scene, MakeMemberAction(kActionSwitchMember, &player, SwitchRace(player.Id(), m.nextMember)));
        return true;
    }
    return false;
}

void CycleFacing(CBtScene& scene, CBattleUnit& player, const Modifiers& m)
{
    if (scene.reachDirs.empty() || !player.motion.empty())
        return;
    // The index wraps round: with three entries it goes 0, 1, 2, 0. BuildReachList starts it at 0,
    // so the first press already takes the second entry if there is one. The index advances even
    // when the diagonal rule below rejects the direction.
    scene.reachDirIndex = (scene.reachDirIndex + 1) % static_cast<int32_t>(scene.reachDirs.size());
    const int32_t direction = scene.reachDirs[static_cast<size_t>(scene.reachDirIndex)];
    if (!m.diagonalOnly || IsDiagonal(direction))
        player.SetDir(direction);
}

bool MouseBusy()
{
    const DIApplication* input = g_DIApplication;
    if (input == nullptr)
        return false;
    return input->mouseState.lX != 0 || input->mouseState.lY != 0 || MouseHeld(0) || MouseHeld(1) || MouseHeld(2);
}

void ApplyCursor(const CBattleUnit* hovered, const CBattleUnit& player, bool keyAction)
{
    // A hovered unit outranks mouse activity, which outranks a key action. If none applies, the
    // previous kind is set again.
    if (hovered != nullptr)
        g_FloorCursorKind = hovered == &player ? kCursorOverPlayer : kCursorOverCreature;
    else if (MouseBusy())
        g_FloorCursorKind = kCursorPointer;
    else if (keyAction)
        g_FloorCursorKind = 0;
    SetCursorKind(g_FloorCursorKind);
}

} // namespace

void UpdatePlayerTurn(double)
{
    CBtScene* scene = g_BtScene;
    if (scene == nullptr || scene->battleField == nullptr || AnyKeyHeld({DIK_LMENU, DIK_RMENU}))
        return;
    if (scene->inputBlocked) {
        // The block lasts until the left button is released, so a click begun earlier does not act
        // on the floor.
        if (MouseHeld(0))
            return;
        scene->inputBlocked = false;
    }
    // The player is tested again because RunDebugWords runs in between and could have cleared the
    // pointer.
    if (g_PlayerUnit == nullptr || !RunDebugWords() || g_PlayerUnit == nullptr)
        return;
    if (OpenMenuOnKey(*scene))
        return;
    CycleOverlaysOnKey(*scene);
    CBattleUnit& player = *g_PlayerUnit;
    const Modifiers modifiers = ReadModifiers();
    const bool costumeForbids = IsEquipped(ARMOR_MIO);
    CBattleUnit* hovered = PickHoveredUnit(player);
    g_HoveredUnit = hovered;
    TrackClick(*scene, hovered);

    float east = 0.0f, north = 0.0f;
    int32_t direction = -1;
    // While a click holds a unit, neither keys nor cursor steer. Otherwise keys come first, and
    // the cursor steers only during a latched click on the bare floor.
    if (g_ClickTargetUnit == nullptr) {
        KeyVector(&east, &north);
        if (east != 0.0f || north != 0.0f)
            direction = DirOfKeyVector(east, north);
        else if (MouseHeld(0) && g_ClickLatched && CursorFloorVector(player, &east, &north) && (east != 0.0f || north != 0.0f))
            direction = DirOfWorldVector(east, north);
    }
    if (direction < 0 && !MouseHeld(0))
        scene->fastArmed = true;

    Requests requests = ReadActionKeys(player, costumeForbids);
    // Acts only on the update of the press itself. A click on the bare floor also requests an
    // attack, but Decide looks at the direction first, so the request counts only if no direction
    // was found.
    if (MousePressed(0) && g_ClickLatched) {
        if (g_ClickTargetUnit == &player) {
            requests.wait = true;
        } else if (!costumeForbids) {
            // The turn must come before Decide, which strikes along the player's current facing
            // unless confusion picks another.
            if (g_ClickTargetUnit != nullptr)
                player.SetDir(DirFromDelta(g_ClickTargetUnit->cellX - player.cellX, g_ClickTargetUnit->cellY - player.cellY));
            requests.attack = true;
        }
    }

    const bool keyAction = Decide(*scene, player, direction >= 0, direction, modifiers, requests, costumeForbids);
    // An action may have replaced the player unit; a deleted unit is no
    // longer hovered.
    CBattleUnit* now = g_PlayerUnit;
    hovered = g_HoveredUnit;
    if (now == nullptr)
        return;
    if (modifiers.cycleTarget && direction < 0)
        CycleFacing(*scene, *now, modifiers);
    // Markers belong to state 4 alone. After an action that left the scene in state 2, the old
    // ones are removed.
    if (scene->state != 4) {
        scene->battleField->rangeTiles.clear();
        ApplyCursor(hovered, *now, keyAction);
        return;
    }
    MarkPlayerTurn(*scene->battleField, *now, hovered, {modifiers.diagonalOnly, modifiers.look});
    ApplyCursor(hovered, *now, keyAction);
}
