/*
 * Prepares the battle field for one frame and renders it. Draw reads the label keys, copies sight
 * and reveal state into the field, then sends each unit's fade toward shown or hidden by its place
 * relative to the player, and renders last so that the picture uses this frame's settings. Fade
 * progress is kept in the units and the key state in a file-level flag, so both carry over between
 * draws.
 */
#include "core/GameMode.h"
#include "core/Settings.h"
#include "dungeon/battle/InputReads.h"
#include "dungeon/battle/SceneField.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/SceneSight.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitRecords.h"
#include "platform/dinput/DInput.h"
#include "script/ScriptConstants.h"

namespace {

constexpr double kFadeTime = 0.25;
constexpr int32_t kLurkDistance = 3;
constexpr float kExitLift = 0.1f;
constexpr int32_t kHolePixelsPerRange = 128;

// F2 as seen by the last draw: a press toggles once however often the
// scene is drawn while it is held.
bool g_LabelKeyWasHeld = false;

void ToggleLabelsOnPress()
{
    const bool held = KeyHeld(DIK_F2);
    if (held && !g_LabelKeyWasHeld)
        g_BtlTextVisible = g_BtlTextVisible != 0 ? 0 : 1;
    g_LabelKeyWasHeld = held;
}

bool LabelKeysHeld()
{
    return AnyKeyHeld({DIK_LCONTROL, DIK_RCONTROL, DIK_TAB, DIK_BACK, DIK_LSHIFT, DIK_RSHIFT}) || PadHeld(2) ||
           PadHeld(4) || PadHeld(5) || MouseHeld(2);
}

// Moves the unit's fade toward shown or hidden over the duration; a
// changed duration keeps the progress made.
void Fade(CBtUnit& unit, bool show, double duration)
{
    if (unit.fadeDuration != duration) {
        // Progress is rescaled: 0.1 of 0.25 is 40 percent, so a new duration of 0.5 gives 0.2.
        // Without an earlier duration, a visible unit starts at the full time and a hidden one at
        // 0.
        unit.fadeTime = unit.fadeDuration > 0 ? unit.fadeTime / unit.fadeDuration * duration
                                              : (unit.visible ? duration : 0.0);
        unit.fadeDuration = duration;
    }
    unit.SetVisible(show, false);
}

bool InDifferentRooms(const CBattleUnit& a, const CBattleUnit& b)
{
    // A unit outside the room cells never counts as being in a different room, so this test does
    // not hide it.
    return a.IsOnRoomCell() && b.IsOnRoomCell() && a.GetRoom() != b.GetRoom();
}

bool IsLurker(const CBattleUnit& unit) { return unit.Id() == RACE_NURARIHYON || unit.Id() == RACE_B_NURARIHYON; }

// A lurker hides while it creeps up close to the player.
void FadeLurker(const CBtScene& scene, CBattleUnit& unit, const CBattleUnit& player)
{
    const double duration = unit.raceInfo != nullptr ? kFadeTime / RaceLurkDivisor(*unit.raceInfo) : kFadeTime;
    unit.lurking = g_GameMode == MODE_BATTLE && !unit.dead && !unit.removing && !unit.inFlight &&
                   GetUnitDistance(unit, player) <= kLurkDistance && (scene.flags & kSceneFloorRevealed) == 0;
    Fade(unit, !unit.lurking, duration);
}

void FadeUnits(const CBtScene& scene)
{
    const CBattleUnit* player = g_PlayerUnit;
    const int32_t base = BaseSightRange();
    for (CBtUnit* entry : g_UnitList) {
        auto* unit = static_cast<CBattleUnit*>(entry);
        unit->lurking = false;
        if (unit->Id() == TRAP_EXIT || unit->Id() == TRAP_EXIT2)
            unit->offset.z = kExitLift;
        // The first matching case wins. Distance and room come before the lurker case, so a lurker
        // beyond them fades at the normal pace and is not marked as lurking.
        if (player == nullptr || unit == player)
            Fade(*unit, true, kFadeTime);
        else if (player->IsOnPassage() && GetUnitDistance(*unit, *player) > base)
            Fade(*unit, false, kFadeTime);
        else if (InDifferentRooms(*unit, *player))
            Fade(*unit, false, kFadeTime);
        else if (unit->IsTrap() && (unit->state.flags & kStateRevealed) == 0)
            Fade(*unit, false, kFadeTime);
        else if (IsLurker(*unit))
            FadeLurker(scene, *unit, *player);
        else
            Fade(*unit, true, kFadeTime);
    }
}

} // namespace

int CBtScene::Draw()
{
    CBattleField* field = ShownSceneField();
    // Unless the shown field is this scene's own, nothing is touched, not even the F2 state.
    if (field == nullptr || field != battleField)
        return 0;
    ToggleLabelsOnPress();
    field->showHpLabels = g_BtlTextVisible != 0 || LabelKeysHeld();
    field->showAll = (flags & kSceneFloorRevealed) != 0;
    field->holeOn = g_CameraTargetUnit != nullptr && g_CameraTargetUnit->IsOnPassage();
    field->enemyMarkRadius = SightRange(*this);
    // The hole reaches one step past the base range: range 1 gives 2 * 128 = 256 pixels, range 2
    // gives 384.
    field->holeSize = (BaseSightRange() + 1) * kHolePixelsPerRange;
    FadeUnits(*this);
    // Under a story scene the floor shows without its panels.
    const bool hud = field->showHud;
    if (g_GameMode != MODE_BATTLE)
        field->showHud = false;
    field->Render(nullptr);
    // Put back after the render, so that a story scene does not leave the panels switched off for
    // later battle frames.
    field->showHud = hud;
    return 1;
}
