// The notification-area (tray) icon. What shows it is a replaceable host:
// the screen backend puts up a real icon, and with no host the icons live
// only in memory, where tests can click them.
#pragma once

#include <vector>

#include "platform/win32/Types.h"

constexpr DWORD NIM_ADD = 0x0;
constexpr DWORD NIM_DELETE = 0x2;

constexpr UINT NIF_MESSAGE = 0x1;
constexpr UINT NIF_ICON = 0x2;
constexpr UINT NIF_TIP = 0x4;

struct NOTIFYICONDATAA {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    CHAR szTip[128];
};

// NIM_ADD fails for an icon (window and id) already shown, or when the host
// has no notification area; NIM_DELETE fails for an icon not shown. Mouse
// clicks come back to the window as uCallbackMessage with wParam the id and
// lParam the mouse message (WM_LBUTTONUP, WM_RBUTTONUP).
BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data);

namespace platform {

class TrayHost {
public:
    virtual ~TrayHost() = default;
    // False when there is nowhere to show the icon.
    virtual bool Add(const NOTIFYICONDATAA& icon) = 0;
    virtual void Remove(HWND window, UINT id) = 0;
};

// Answers the host it replaces; null goes back to icons in memory.
TrayHost* SetTrayHost(TrayHost* host);

// The icons shown, in the order they were added.
std::vector<NOTIFYICONDATAA> ShownTrayIcons();
// What a click on a shown icon does: posts its callback message with the
// mouse message. False when no such icon is shown.
bool ClickTrayIcon(HWND window, UINT id, UINT mouseMessage);

} // namespace platform
