/*
 * Hides the main window behind a notification-area icon and brings it back when the disguise
 * object is destroyed. While it is up, HookMessage picks the icon's mouse messages and the tray
 * menu's commands out of the main window's messages and answers them by posting the boss key or a
 * close to that window. Quitting from the hidden state clears m_showWindowOnEnd, so the destructor
 * does not show the game once more on its way out.
 */
#include "shell/disguise/TrayDisguise.h"

#include <cstring>

#include "engine/system/Version.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Icons.h"
#include "platform/win32/Menus.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Pointer.h"
#include "platform/win32/TrayIcon.h"
#include "shell/DisplayMode.h"
#include "shell/MainWindow.h"
#include "shell/MenuCommands.h"
#include "shell/resources/DisguiseResources.h"

namespace {

constexpr UINT kIconId = 1;

// The shell knows an icon by its window and id together, so adding and deleting must both start
// from here.
NOTIFYICONDATAA IconData(HWND window)
{
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = kIconId;
    return data;
}

} // namespace

bool TDISGUISE_HIDE::Start()
{
    if (g_MainWindow == nullptr)
        return false;
    NOTIFYICONDATAA data = IconData(g_MainWindow);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_DISGUISE_TRAY;
    data.hIcon = static_cast<HICON>(LoadImageA(nullptr, MAKEINTRESOURCEA(IDI_DISGUISE), IMAGE_ICON, 0, 0, 0));
    // IconData zeroed the structure, so a copy of at most size - 1 bytes leaves a terminating NUL.
    std::strncpy(data.szTip, GetFileDescription(), sizeof data.szTip - 1);
    m_iconAdded = Shell_NotifyIconA(NIM_ADD, &data) != FALSE;
    DestroyIcon(data.hIcon);
    // Hidden only once the icon is there to bring it back: a desktop with
    // no notification area gets the black screen in its place, and a window
    // hidden and shown again meanwhile would lose its place (and, in full
    // screen, be minimised by the deactivation its hiding causes).
    if (m_iconAdded)
        ShowWindow(g_MainWindow, SW_HIDE);
    return m_iconAdded;
}

TDISGUISE_HIDE::~TDISGUISE_HIDE()
{
    // SW_SHOW would leave a minimised window minimised.
    if (m_showWindowOnEnd && g_MainWindow != nullptr)
        ShowWindow(g_MainWindow, IsIconic(g_MainWindow) ? SW_RESTORE : SW_SHOW);
    RemoveIcon();
}

void TDISGUISE_HIDE::RemoveIcon()
{
    // Both OnCommand and the destructor come here; the flag makes the second call do nothing.
    if (!m_iconAdded)
        return;
    NOTIFYICONDATAA data = IconData(g_MainWindow);
    Shell_NotifyIconA(NIM_DELETE, &data);
    m_iconAdded = false;
}

int TDISGUISE_HIDE::HookMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The popup menu and the closing question run message loops of their own, which can bring
    // messages back here. Until the first one is done, they are left unhandled, so no second menu
    // or question opens.
    if (m_reentered > 0)
        return 1;
    if (message == WM_DISGUISE_TRAY && (lParam == WM_LBUTTONUP || lParam == WM_RBUTTONUP)) {
        ++m_reentered;
        OnTrayMouse(window, static_cast<UINT>(lParam));
        --m_reentered;
        return 0;
    }
    const UINT command = LOWORD(wParam);
    if (message == WM_COMMAND && (command == ID_TRAY_RESTORE || command == ID_TRAY_QUIT)) {
        ++m_reentered;
        OnCommand(window, command);
        --m_reentered;
        return 0;
    }
    return 1;
}

void TDISGUISE_HIDE::OnTrayMouse(HWND window, UINT mouseMessage)
{
    if (mouseMessage == WM_LBUTTONUP) {
        PostMessageA(window, WM_COMMAND, ID_BOSS_KEY, 0);
        return;
    }
    HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDR_TRAY_MENU));
    POINT cursor{};
    GetCursorPos(&cursor);
    TrackPopupMenu(GetSubMenu(menu, 0), 0, cursor.x, cursor.y, 0, window, nullptr);
    DestroyMenu(menu);
}

void TDISGUISE_HIDE::OnCommand(HWND window, UINT command)
{
    if (command == ID_TRAY_RESTORE) {
        PostMessageA(window, WM_COMMAND, ID_BOSS_KEY, 0);
        return;
    }
    if (IsWindowVisible(window)) {
        PostMessageA(window, WM_CLOSE, 0, 0);
    } else if (!ConfirmEnd(nullptr)) {
        m_showWindowOnEnd = false;
        PostMessageA(window, WM_CLOSE_NOW, 0, 0);
    } else {
        return;
    }
    RemoveIcon();
}
