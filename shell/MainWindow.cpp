/*
 * Answers the messages of the game's window and creates that window. MainWndProc offers a message
 * to five stages in turn, and the first to consume it ends the matter with 0; what none consumes
 * goes to DefWindowProcA. The stages share g_FramesSuspended, which deactivation, dragging, menus
 * and the Pause key set; while it is set the mode's hook is passed over. Closing runs from
 * WM_CLOSE through OnClose and CloseNow to WM_DESTROY, where the quit message is posted that ends
 * the message loop.
 */
#include "shell/MainWindow.h"

#include "engine/gfx/D3DApplication.h"
#include "engine/input/DIApplication.h"
#include "engine/sound/DSMovie9.h"
#include "engine/gui/GuiWindow.h"
#include "engine/system/Log.h"
#include "engine/system/Product.h"
#include "engine/system/Registry.h"
#include "engine/system/Version.h"
#include "platform/win32/Focus.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/LastError.h"
#include "platform/win32/Menus.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Pointer.h"
#include "platform/win32/Registry.h"
#include "shell/DisplayMode.h"
#include "shell/FrameTick.h"
#include "core/Disguise.h"
#include "core/GameMode.h"
#include "shell/disguise/BossKey.h"
#include "shell/menus/SysMainMenu.h"
#include "shell/menus/SystemMenu.h"
#include "core/SystemSwitches.h"
#include "core/GameMessageBox.h"
#include "shell/MainWindowCommands.h"
#include "shell/MenuCommands.h"
#include "shell/MessageBoxRelay.h"
#include "core/Settings.h"
#include "shell/TypedWord.h"
#include "shell/resources/MainMenu.h"
#include "core/ScriptServices.h"

HWND g_MainWindow = nullptr;
HMENU g_MainMenu = nullptr;
int g_SwallowClick = 0;
int g_ShowFps = 0;

namespace {

constexpr DWORD kAllDevices = 7;
constexpr WPARAM kSizeRestored = 0;
constexpr WPARAM kButtonsHeld = 0x0001 | 0x0002 | 0x0010; // MK_LBUTTON | MK_RBUTTON | MK_MBUTTON
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_MOUSEMENU = 0xF090;
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr WPARAM SC_MONITORPOWER = 0xF170;
// Without WS_THICKFRAME and WS_MAXIMIZEBOX the player cannot drag or maximize the window to
// another size.
constexpr DWORD kMainWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

bool RealDisguiseFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The disguise's hook answers 0 for a message it consumed, the reverse of what this stage
    // returns.
    return DisguiseHookMessage(window, message, wParam, lParam) == 0;
}

bool RealToolkitHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuiHandleWindowMessage(window, message, wParam, lParam) != 0;
}

// The mode's result is passed on unchanged, so false means consumed here while the other two
// stages say true; MainWndProc negates this one.
bool RealModeHook(int mode, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GameModeRowOf(mode).windowHook(window, message, wParam, lParam);
}

const MainWindowStages kRealStages{RealDisguiseFilter, RealToolkitHook, RealModeHook};
// Never null: SetMainWindowStages puts kRealStages in place of null, so MainWndProc calls through
// it without a test.
const MainWindowStages* g_stages = &kRealStages;

// The flag is no counter: one call clears it whatever set it, a press of Pause included. Only a
// black disguise holds it, so that the end of a drag or a menu does not set the game going
// underneath.
void ClearSuspendUnlessDisguised()
{
    if (!IsBlackDisguiseUp())
        g_FramesSuspended = 0;
}

bool HasDevice() { return g_D3DApplication != nullptr && g_D3DApplication->m_device != nullptr; }

// Also called by ReapplyActivation, so it has to bear a second run for the same activation: the
// flags just get the same values again, and the window is restored only if it is still minimized.
void OnActivateApp(HWND window, bool active)
{
    if (IsFullscreen()) {
        if (!active)
            ShowWindow(window, DisguiseMessageBoxValue(SW_SHOWMINIMIZED));
        else if (IsIconic(window))
            ShowWindow(window, SW_RESTORE);
    }
    g_AppActive = active ? 1 : 0;
    if (!active)
        g_FramesSuspended = 1;
    else
        ClearSuspendUnlessDisguised();
    AcquireInput(active);
}

bool SwallowsSystemCommand(HWND window, WPARAM command)
{
    // Windows uses the low four bits of a system command itself, so they are masked off before
    // comparing: 0xF063 becomes 0xF060, which is SC_CLOSE.
    const WPARAM kind = command & 0xFFF0;
    if (kind == SC_SCREENSAVE || kind == SC_MONITORPOWER)
        return true;
    // Over a visible full-screen picture system commands are dropped, except closing and the
    // mouse's menu. A minimized window is let off, otherwise the command that restores it would be
    // swallowed too.
    const bool fullscreenShown = IsFullscreen() && HasDevice() && !IsIconic(window) && IsWindowVisible(window);
    return fullscreenShown && kind != SC_CLOSE && kind != SC_MOUSEMENU;
}

// The top row of the full-screen display opens the menu bar; leaving it (or
// pressing a button) takes the bar away again.
void TrackFullscreenMenu(WPARAM buttons, LPARAM position)
{
    // A disguise shows nothing of the game, its menu bar least of all.
    if (!IsFullscreen() || IsBlackDisguiseUp())
        return;
    // The high word is a signed coordinate: 0xFFFF must read as -1, just above the window, and
    // count as the top row. Unsigned it would be 65535 and take the menu away.
    const int y = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(position)));
    const bool held = (buttons & kButtonsHeld) != 0;
    if (!IsFullscreenMenuShown() && y <= 0 && !held)
        ShowFullscreenMenu();
    else if (IsFullscreenMenuShown() && (y > 0 || held))
        HideFullscreenMenu();
}

void RestoreWindowSize(HWND window)
{
    RECT rect{};
    // The size test also ends a cycle: SetWindowPos brings another WM_SIZE, which posts
    // WM_RESTORE_SIZE again, and that second round stops here once the size matches.
    if (!IsFullscreen() && GetWindowRect(window, &rect) &&
        (rect.right - rect.left != g_ScreenWidth || rect.bottom - rect.top != g_ScreenHeight))
        SetWindowPos(window, HWND_NOTOPMOST, 0, 0, g_ScreenWidth, g_ScreenHeight, SWP_FRAMECHANGED | SWP_NOMOVE);
}

// Returns true when the message is done with (the answer is 0).
bool RunFirstHandlers(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        // Posted, not called, so the size is corrected only after the change now under way has
        // been dealt with.
        if (wParam == kSizeRestored)
            PostMessageA(window, WM_RESTORE_SIZE, 0, 0);
        return false;
    case WM_ACTIVATE:
        // A click that activates the window sends this before its own button message, so the flag
        // is ready when the press arrives below.
        if (LOWORD(wParam) == WA_CLICKACTIVE)
            g_SwallowClick = 1;
        return false;
    case WM_ACTIVATEAPP:
        OnActivateApp(window, wParam != 0);
        return false;
    case WM_SYSCOMMAND:
        return SwallowsSystemCommand(window, wParam);
    case WM_MOUSEMOVE:
        TrackFullscreenMenu(wParam, lParam);
        return false;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // One flag pays for one press, whichever of the three buttons it is. Returning true keeps
        // that press from the toolkit, the mode and the system menu.
        if (!g_SwallowClick)
            return false;
        g_SwallowClick = 0;
        PollInput();
        LogPrintf("MainWndProc: the click that activated the window is swallowed");
        return true;
    case WM_ENTERSIZEMOVE:
        // Windows runs a message loop of its own until WM_EXITSIZEMOVE, so RunMessageLoop gets no
        // turn during the drag; the flag shuts out the mode's hook as well.
        g_FramesSuspended = 1;
        return false;
    case WM_EXITSIZEMOVE:
        ClearSuspendUnlessDisguised();
        return false;
    case WM_RESTORE_SIZE:
        RestoreWindowSize(window);
        return false;
    case WM_MOVIE_EVENT:
        // An event still queued when its movie has ended is ignored.
        if (IsMoviePlaying())
            DispatchMovieEvent(window);
        return false;
    default:
        return false;
    }
}

// Closes without asking. The order matters: the placement is read while the window still exists,
// and box requests are dropped before the window that would show them is gone.
void CloseNow(HWND window)
{
    g_SystemMenuLocked = 1;
    RemoveDisguise();
    RECT rect{};
    // Saved in windowed mode only, as the full-screen rectangle would otherwise replace the
    // player's window position.
    if (!IsFullscreen() && GetWindowRect(window, &rect))
        RegWriteValue("main", "WindowRect", REG_BINARY, &rect, sizeof rect);
    ShowWindow(window, SW_HIDE);
    DiscardMessageBoxRequests(window);
    // WM_DESTROY is handled inside this call, so g_MainWindow may already be null when it returns.
    DestroyWindow(window);
}

void OnClose(HWND window)
{
    // 1 refuses the close, 2 has the player asked by the game's own confirmation unless that is
    // open already, and any other answer closes at once.
    const int answer = DisguiseConfirmEnd();
    if (answer == 1)
        return;
    if (answer != 2)
        CloseNow(window);
    else if (!IsQuitConfirmOpen())
        ConfirmQuit();
}

void OnKeyDown(WPARAM key, LPARAM flags)
{
    // Bit 30 of the flags tells that the key was down before, so holding Escape opens the menu
    // once and not with each repeat.
    constexpr LPARAM kRepeated = 0x40000000;
    if (IsBlackDisguiseUp())
        return;
    if (key == VK_ESCAPE && (flags & kRepeated) == 0) {
        OpenSystemMenuOnRequest();
    } else if (key == VK_PAUSE) {
        // Pause toggles the suspension. Space acts only during one: it lifts it and sets
        // g_StepOneFrame, and Pause clears that mark again so no step is left over.
        g_FramesSuspended = g_FramesSuspended ? 0 : 1;
        g_StepOneFrame = 0;
    } else if (key == VK_SPACE && g_FramesSuspended) {
        g_StepOneFrame = 1;
        g_FramesSuspended = 0;
    }
}

void OnKeyUp(HWND window, WPARAM key)
{
    // Windows delivers Print Screen to a window only as a key release, which is why it is handled
    // here and not in OnKeyDown.
    if (key != VK_SNAPSHOT)
        return;
    // Shift wins over Control and works even under a black disguise; the screenshots do not. The
    // high bit of GetKeyState means the key is down.
    if (GetKeyState(VK_SHIFT) & 0x8000)
        GetScriptServices().DumpState();
    else if (!IsBlackDisguiseUp())
        SendMessageA(window, WM_COMMAND, (GetKeyState(VK_CONTROL) & 0x8000) ? ID_SCREENSHOT_UPLOAD : ID_SCREENSHOT, 0);
}

// Returns true when the message was handled here (the answer is 0).
bool RunSecondHandlers(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        g_SystemMenuLocked = 1;
        if (window == g_MessageBoxOwner)
            g_MessageBoxOwner = nullptr;
        // Shutdown clears g_MainWindow before destroying the window: the
        // loop is over then, and a quit message would outlive it. After a
        // quit signal it closes the window as the game's own quit does; the
        // quit stays pending to the end then anyway.
        if (window == g_MainWindow) {
            g_MainWindow = nullptr;
            PostQuitMessage(0);
        }
        return true;
    case WM_PAINT:
        // A playing movie paints itself.
        if (!IsMoviePlaying())
            FrameTick(0);
        return true;
    case WM_CLOSE:
        OnClose(window);
        return true;
    case WM_CLOSE_NOW:
        CloseNow(window);
        return true;
    case WM_KEYDOWN:
        OnKeyDown(wParam, lParam);
        return false;
    case WM_RBUTTONDOWN:
        if (!IsBlackDisguiseUp())
            OpenSystemMenuOnRequest();
        return false;
    case WM_KEYUP:
        OnKeyUp(window, wParam);
        return false;
    case WM_CHAR:
        AppendTypedChar(static_cast<char>(wParam));
        return false;
    case WM_COMMAND:
        OnMainMenuCommand(window, LOWORD(wParam));
        return true;
    case WM_INITMENUPOPUP:
        OnInitMainMenuPopup(reinterpret_cast<HMENU>(wParam));
        return true;
    case WM_ENTERMENULOOP:
        g_FramesSuspended = 1;
        AcquireInput(false);
        DrawMenuBar(window);
        return true;
    case WM_EXITMENULOOP:
        ClearSuspendUnlessDisguised();
        PollInput();
        return true;
    case WM_MESSAGE_BOX_REQUEST:
        ShowRequestedMessageBox(lParam);
        return true;
    default:
        return false;
    }
}

} // namespace

// The pointer is kept and the table not copied, so the caller's table must live until it is
// replaced.
void SetMainWindowStages(const MainWindowStages* stages) { g_stages = stages != nullptr ? stages : &kRealStages; }

void AcquireInput(bool acquire)
{
    if (g_DIApplication != nullptr)
        DIApplication::SetAcquire(kAllDevices, acquire ? TRUE : FALSE);
}

void ReapplyActivation()
{
    // Only an activation can have been missed: deactivation always reaches
    // the window.
    if (g_MainWindow != nullptr && GetActiveWindow() == g_MainWindow)
        OnActivateApp(g_MainWindow, true);
}

void PollInput()
{
    if (g_DIApplication != nullptr)
        g_DIApplication->Poll(kAllDevices);
}

// The order of the stages is the rule here: a disguise sees a message before anything of the game
// does, and the window's own bookkeeping runs before the toolkit or the mode can consume the
// message.
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_stages->disguiseFilter(window, message, wParam, lParam))
        return 0;
    if (RunFirstHandlers(window, message, wParam, lParam))
        return 0;
    if (g_stages->toolkitHook(window, message, wParam, lParam))
        return 0;
    // RunFirstHandlers may have changed the flag for this very message: an activation that lifts
    // the suspension already reaches the mode. The second handlers run in either case, so Pause,
    // Space and closing still work while frames are suspended.
    if (!g_FramesSuspended && !g_stages->modeHook(g_GameMode, window, message, wParam, lParam))
        return 0;
    if (RunSecondHandlers(window, message, wParam, lParam))
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateMainWindow(HINSTANCE instance)
{
    // Class and title must both match for another instance to be found; the check comes before
    // anything is registered or loaded, so nothing needs undoing.
    if (FindWindowA(kProductKey, GetFileDescription()) != nullptr)
        return nullptr;
    RegisterMainMenuResources();
    g_MainMenu = LoadMenuA(instance, MAKEINTRESOURCEA(IDR_MAINMENU));
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kProductKey;
    RegisterClassExA(&windowClass);
    const RECT rect = WindowedPlacement();
    // MainWndProc already receives messages during this call, before g_MainWindow can hold the new
    // handle. The menu argument is null, so the window starts without the menu loaded above.
    HWND window = CreateWindowExA(WS_EX_APPWINDOW, kProductKey, GetFileDescription(), kMainWindowStyle, rect.left,
                                  rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance,
                                  nullptr);
    if (window == nullptr) {
        LogPrintf("CreateMainWindow: the window could not be made (error %lu)",
                  static_cast<unsigned long>(GetLastError()));
        return nullptr;
    }
    g_MessageBoxOwner = window;
    ShowWindow(window, SW_SHOW);
    // Lowers the cursor's display count by one; Windows hides the cursor while the count is below
    // zero.
    ShowCursor(FALSE);
    return window;
}
