/*
 * Handles the main window's messages while the title is up. A message goes first to the script's
 * hook, which can end the handling, then stops if the replay menu is open, and only then reaches
 * the title. Mouse messages change the title's hover, press and choice, and keys go to its cursor.
 * No script is started from here: a choice is only recorded and its sound played, and UpdateTitle
 * acts on it in a later frame.
 */
#include "shell/title/TitleWindowHook.h"

#include "engine/gui/GuiWindow.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Menus.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Pointer.h"
#include "core/SaveSlots.h"
#include "shell/MainWindow.h"
#include "core/CursorState.h"
#include "core/DialogMode.h"
#include "core/MenuSound.h"
#include "core/SaveSlots.h"
#include "shell/title/TitleHook.h"
#include "shell/title/TitleReplay.h"
#include "shell/title/TitleScreen.h"

namespace {

constexpr int kPointerArrow = 1;
constexpr int kPointerHand = 2;

// Handed to the hook by address. The record lives on the caller's stack, so the pointer is good
// only during the call.
struct HookMessage {
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND window;
};

void OnMouseMove(TitleScreen& title, POINT point)
{
    // Both old values are read before UpdateHover changes them. The sound plays on entering a
    // clickable item, also straight from another one: from item 2 to item 5 it sounds once, and
    // moving on within 5 is silent.
    const bool was = title.HoverClickable();
    const int32_t old = title.hoverItem;
    title.UpdateHover(point);
    const bool now = title.HoverClickable();
    SetCursorKind(now ? kPointerHand : kPointerArrow);
    if (now && (was != now || old != title.hoverItem))
        PlayMenuSound("se004");
}

// The save-slot pop-up of the main menu's first pop-up, at the pointer.
void ShowSlotMenu()
{
    ScanSaveSlots(g_MainMenu, false);
    const HMENU slots = GetSubMenu(GetSubMenu(g_MainMenu, 0), 0);
    POINT pointer{};
    GetCursorPos(&pointer);
    // TrackPopupMenu returns only when the menu has closed, so dialog mode covers the whole time
    // it is open.
    SetDialogMode(true);
    TrackPopupMenu(slots, TPM_CENTERALIGN, pointer.x, pointer.y, 0, g_MainWindow, nullptr);
    SetDialogMode(false);
}

// Where a mouse message was made: the player pointed at what was shown then,
// and the client area may have moved under the pointer since (a display
// switch), so it is not where the pointer is now.
bool CarriesItsPoint(UINT message)
{
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
           message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
}

} // namespace

void GetClientCursorPos(HWND window, POINT* point)
{
    GetCursorPos(point);
    ScreenToClient(window, point);
}

int TitleWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_TitleHook != nullptr && g_TitleHook->callback != nullptr) {
        HookMessage record{lParam, wParam, message, window};
        if (CallTitleHook(kTitleHookMessage, reinterpret_cast<intptr_t>(&record), 0.0) == 0)
            return 1;
    }
    // While the replay menu is open, the items behind it get neither mouse nor keys.
    if (GuiWindow::IsAlive(GetMeCallState().window))
        return 1;
    TitleScreen* title = g_Title;
    if (title == nullptr)
        return 1;
    POINT point{};
    if (CarriesItsPoint(message))
        point = POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    else
        GetClientCursorPos(window, &point);
    switch (message) {
    case WM_KEYDOWN: {
        if (g_TitleMouseWait > 0.0)
            return 1;
        // The menu key and Backspace cancel as Escape does elsewhere.
        const int pressed = static_cast<int>(wParam);
        const int key = pressed == VK_APPS || pressed == VK_BACK ? VK_ESCAPE : pressed;
        const bool listKey = key == VK_UP || key == VK_DOWN;
        // Up and Down are left to a focused list window, so they do not also move the title's
        // pointer.
        if (!(GetFocusedGuiWindow() != nullptr && listKey))
            title->cursor.OnKey(window, point, key);
        return 1;
    }
    case WM_MOUSEMOVE:
        OnMouseMove(*title, point);
        return 0;
    case WM_LBUTTONDOWN:
        // A press dropped here is not recorded, so if pressedItem is -1 the release that follows
        // is no click either.
        if (g_TitleMouseWait > 0.0)
            return 1;
        title->Press(point);
        return 0;
    case WM_LBUTTONUP:
        if (title->ReleaseLeft(point))
            PlayMenuSound("se001");
        return 0;
    case WM_RBUTTONDOWN:
        // Right clicks act on the press. The flag is tested first, so a press to be ignored does
        // not touch "Result" or chosenItem.
        if (!title->ignoreRightPress && title->ReleaseRight(point))
            PlayMenuSound("se002");
        return 0;
    case WM_RBUTTONUP:
        title->ignoreRightPress = false;
        return 0;
    case WM_USER:
        ShowSlotMenu();
        return 0;
    default:
        return 1;
    }
}
