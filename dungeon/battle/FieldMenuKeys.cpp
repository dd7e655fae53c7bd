/*
 * Turns input during the player's turn into menus and overlay changes. OpenMenuOnKey tries the
 * command menu, the history and the shortcuts in that order and opens at most one per call. Each
 * branch first copies the player's status to the party, then opens its window and sets a scene
 * flag that tells which kind was opened. CycleOverlaysOnKey keeps its state in two flags of the
 * field.
 */
#include "dungeon/battle/FieldMenuKeys.h"

#include "dungeon/battle/InputReads.h"
#include "dungeon/battle/PartyStatus.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/hud/BattleLog.h"
#include "dungeon/input/ShortcutKey.h"
#include "dungeon/menu/FieldMenus.h"
#include "dungeon/menu/FloorSlot.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "effects/Sound.h"
#include "engine/input/DIApplication.h"
#include "gamedata/BtData.h"
#include "platform/dinput/DInput.h"

namespace {

// Escape and the right button are the system menu's in this mode (the
// window procedure passes them on to the shell).
bool CommandMenuPressed() { return AnyKeyPressed({DIK_APPS, DIK_SPACE}) || PadPressed(3); }

bool HistoryAsked()
{
    // The wheel does not count while the middle button is held down.
    const bool wheel = g_DIApplication != nullptr && g_DIApplication->mouseState.lZ != 0 && !MouseHeld(2);
    return wheel || AnyKeyHeld({DIK_PRIOR, DIK_NEXT}) || PadPressed(7);
}

// What the menus read of the player's cell: the item lying there, else the
// object (a trap or an exit), and whether an item may be put down there.
void FillUnderfoot()
{
    const CBattleUnit* player = g_PlayerUnit;
    const RogueTile* tile = player != nullptr && g_CurrentMap != nullptr ? g_CurrentMap->TileAt(player->cellX, player->cellY)
                                                                        : nullptr;
    const CBattleUnit* object = tile != nullptr ? tile->object : nullptr;
    const bool isItem = object != nullptr && object->IsItem();
    // At most one of the two pointers is set. An item may be put down only on a known tile without
    // an object; with no player, map or tile, nothing is offered at all.
    FillFloorSlot(isItem ? object : nullptr, isItem ? nullptr : object, tile != nullptr && object == nullptr);
}

std::vector<std::string> HistoryLines(const CBtScene& scene)
{
    if (scene.battleField == nullptr || scene.battleField->log == nullptr)
        return {};
    const std::deque<std::string>& lines = scene.battleField->log->lines;
    return {lines.begin(), lines.end()};
}

} // namespace

bool OpenMenuOnKey(CBtScene& scene)
{
    if (CommandMenuPressed()) {
        CopyPlayerStatusToParty();
        // The slot is filled before the menu opens, so that the menu finds the player's present
        // cell in it.
        FillUnderfoot();
        PlaySe("se002", 100);
        OpenCommandMenu();
        scene.subMenuPending = true;
        return true;
    }
    if (HistoryAsked()) {
        CopyPlayerStatusToParty();
        PlaySe("se001", 100);
        OpenLogWindow(HistoryLines(scene));
        scene.menuJustClosed = true;
        return true;
    }
    // 0 is a valid digit; a negative value means no shortcut key.
    if (const int digit = GetShortcutKey(); digit >= 0) {
        CopyPlayerStatusToParty();
        PlaySe("se001", 100);
        OpenShortcutMenu(digit);
        scene.shortcutPending = true;
        return true;
    }
    return false;
}

void CycleOverlaysOnKey(CBtScene& scene)
{
    if (!(AnyKeyPressed({DIK_HOME, DIK_END}) || MousePressed(3) || PadPressed(6)) || scene.battleField == nullptr)
        return;
    CBattleField& field = *scene.battleField;
    // Coming back from hidden clears the large flag, so the cycle starts again with the small map.
    if (!field.showHud) {
        field.showHud = true;
        field.minimapLarge = false;
    } else if (!field.minimapLarge) {
        field.minimapLarge = true;
    } else {
        field.showHud = false;
        field.minimapLarge = false;
    }
}
