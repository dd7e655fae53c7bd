/*
 * Keeps the open menus in one list and passes frame updates, window messages and child results
 * through it from the newest back. A menu joins the list and raises mode 0's count while it is
 * constructed; its destructor undoes both, unless BroadcastResult already has, and then activates
 * the menu left at the back. The passes walk a copy and look each entry up in the live list before
 * calling it, because a handler may delete menus. The pad button that toggles the main menu is
 * handled in UpdateSystemMenu, after CanOpenSystemMenu agrees.
 */
#include "shell/menus/SystemMenu.h"

#include <algorithm>

#include "engine/gui/GuiWindow.h"
#include "engine/input/DIApplication.h"
#include "engine/sound/DSMovie9.h"
#include "engine/system/KeyConfig.h"
#include "platform/win32/Messages.h"
#include "shell/MainWindow.h"
#include "core/GameMode.h"
#include "shell/menus/MenuDimming.h"
#include "shell/menus/SystemMenuMode.h"
#include "shell/menus/SaveLoadMenu.h"
#include "shell/menus/SysMainMenu.h"

std::list<SYSTEMMENU*> g_SystemMenuList;

namespace {

constexpr int kSystemMenuAction = 11; // the key configuration's system-menu action

int g_nextMenuId = 1;

// Gives out 1, 2, 3 and so on; the number after -1 is 1, which keeps 0 from being given out. The
// id of a deleted menu is not taken back.
int TakeMenuId()
{
    const int id = g_nextMenuId;
    g_nextMenuId = id == -1 ? 1 : id + 1;
    return id;
}

} // namespace

SYSTEMMENU::SYSTEMMENU(int menuKind) : kind(menuKind), id(TakeMenuId())
{
    g_SystemMenuList.push_back(this);
    EnterSystemMenuMode();
}

SYSTEMMENU::~SYSTEMMENU()
{
    LeaveMenus();
    // Runs whichever menu went, so the newest one is activated again even when an older one was
    // deleted from under it.
    if (!g_SystemMenuList.empty())
        g_SystemMenuList.back()->Activate();
}

void SYSTEMMENU::LeaveMenus()
{
    // The destructor comes here again after a BroadcastResult; without the flag that second call
    // would lower mode 0's count on behalf of a menu that is still open.
    if (left)
        return;
    left = true;
    LeaveSystemMenuMode();
    g_SystemMenuList.remove(this);
}

bool SYSTEMMENU::OnResult(int, int) { return false; }
// The menu must come from new, and the caller must not touch it afterwards.
void SYSTEMMENU::Close() { delete this; }
void SYSTEMMENU::Activate() {}

void SYSTEMMENU::FocusWindow(GuiWindow* window)
{
    if (window == nullptr)
        return;
    window->m_flags &= ~(GUIWND_NOCURSOR | GUIWND_HIDDEN);
    window->SetFocus();
    RefreshDimming();
}

// The two defaults differ: a menu without its own Update lets the older menus run, one without its
// own HookMessage keeps the messages from them.
bool SYSTEMMENU::Update(double*) { return false; }
bool SYSTEMMENU::HookMessage(HWND, UINT, WPARAM, LPARAM) { return true; }

void SYSTEMMENU::BroadcastResult(int result)
{
    // The reporting menu is being deleted: it leaves the list, and mode 0
    // with it, first. A receiver that closes every menu (a return to the
    // title) then neither deletes it a second time nor sees mode 0 end after
    // its own reset, which would put back the mode the menus were opened
    // over.
    LeaveMenus();
    // A copy: a receiver may close menus.
    const std::list<SYSTEMMENU*> menus = g_SystemMenuList;
    for (auto menu = menus.rbegin(); menu != menus.rend(); ++menu) {
        if (*menu == this ||
            std::find(g_SystemMenuList.begin(), g_SystemMenuList.end(), *menu) == g_SystemMenuList.end())
            continue;
        if ((*menu)->OnResult(result, id))
            return;
    }
}

void CloseAllSystemMenus()
{
    while (!g_SystemMenuList.empty()) {
        SYSTEMMENU* menu = g_SystemMenuList.back();
        // Popped before Close, so that the list gets shorter even if a Close does not delete its
        // menu; LeaveMenus then finds nothing left to remove.
        g_SystemMenuList.pop_back();
        menu->Close();
    }
}

bool IsSystemMenuOpen() { return !g_SystemMenuList.empty() || IsLoadMenuSPOpen(); }

bool IsSystemMenuKindOpen(int kind)
{
    return std::any_of(g_SystemMenuList.begin(), g_SystemMenuList.end(),
                       [kind](const SYSTEMMENU* menu) { return menu->kind == kind; });
}

bool IsTitleOrQuitConfirmOpen() { return IsSystemMenuKindOpen(kResultPopupKind) || IsSystemMenuKindOpen(kQuitPopupKind); }
bool IsQuitConfirmOpen() { return IsSystemMenuKindOpen(kQuitPopupKind); }

bool CanOpenSystemMenu()
{
    // The lock and a playing movie are not asked about while the main menu is up, so they do not
    // stop it from closing. The main menu alone gives true; with a save list over it the size is 2
    // and the answer false.
    if (!IsSystemMenuKindOpen(kMainMenuKind) && (g_SystemMenuLocked || IsMoviePlaying()))
        return false;
    if (g_SystemMenuList.empty())
        return true;
    return g_SystemMenuList.size() == 1 && g_SystemMenuList.front()->kind == kMainMenuKind;
}

LRESULT DispatchSystemMenuMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The relabelling is posted, not done at once, so it happens in a later message, after the
    // display-mode command has been handled.
    if (IsSystemMainMenuOpen()) {
        if (message == WM_COMMAND && LOWORD(wParam) == kDisplayModeCommand)
            PostMessageA(window, kRelabelDisplayModeMessage, 0, 0);
        else if (message == kRelabelDisplayModeMessage)
            RefreshDisplayModeEntry();
    }
    const std::list<SYSTEMMENU*> menus = g_SystemMenuList;
    for (auto menu = menus.rbegin(); menu != menus.rend(); ++menu) {
        if (std::find(g_SystemMenuList.begin(), g_SystemMenuList.end(), *menu) == g_SystemMenuList.end())
            continue;
        if ((*menu)->HookMessage(window, message, wParam, lParam))
            break;
    }
    return 1;
}

void FlushInputMessages()
{
    MSG message;
    // Keys are 0x100 to 0x108, mouse buttons 0x201 to 0x209; mouse moves (0x200) and the wheel
    // (0x20A) stay queued.
    for (auto [first, last] : {std::pair<UINT, UINT>{WM_KEYFIRST, 0x108}, {WM_LBUTTONDOWN, 0x209}}) {
        while (PeekMessageA(&message, g_MainWindow, first, last, PM_REMOVE)) {
            // PeekMessage returns WM_QUIT whatever the range. It is posted again for the program's
            // own loop, and the return is needed because the next peek would fetch it once more.
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                return;
            }
        }
    }
}

void ResetMenuInput()
{
    if (g_DIApplication != nullptr) {
        g_DIApplication->keyRepeatDelay = 0.2;
        g_DIApplication->Poll(kInputAll);
    }
    FlushInputMessages();
}

void InstallSystemMenuMode()
{
    InstallSystemMenuServices();
    InstallGameMode(MODE_SYSTEMMENU, {[](double) {}, DrawSystemMode,
                                      [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
                                          DispatchSystemMenuMessage(window, message, wParam, lParam);
                                          return true;
                                      }});
}

namespace {

// Compares two polls: 0x00 before and 0x80 now gives true, 0x80 in both gives false. An index
// outside 0 to 127 also gives false.
bool PadButtonWentDown(int button)
{
    return g_DIApplication != nullptr && button >= 0 && button < 128 &&
           (g_DIApplication->padState.rgbButtons[button] & 0x80) != 0 &&
           (g_DIApplication->previousPadState.rgbButtons[button] & 0x80) == 0;
}

} // namespace

bool UpdateSystemMenu(double* step)
{
    // Looked up on the first call and kept for the rest of the run.
    static const int menuButton = GetPadBinding(kSystemMenuAction);
    DeleteClosedScriptScreens();
    if (PadButtonWentDown(menuButton) && CanOpenSystemMenu()) {
        ToggleSystemMainMenu();
        if (g_DIApplication != nullptr)
            g_DIApplication->Poll(kInputAll);
        // The one path that returns false; a frame in which the open menus were merely updated
        // returns true.
        return false;
    }
    const std::list<SYSTEMMENU*> menus = g_SystemMenuList;
    for (auto menu = menus.rbegin(); menu != menus.rend(); ++menu) {
        if (std::find(g_SystemMenuList.begin(), g_SystemMenuList.end(), *menu) == g_SystemMenuList.end())
            continue;
        if ((*menu)->Update(step))
            break;
    }
    return true;
}
