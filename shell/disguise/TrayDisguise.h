// The tray disguise: the main window is hidden and only an icon in the
// notification area remains. A left click brings the game back; a right
// click offers restoring or ending it.
#pragma once

#include "platform/win32/Messages.h"
#include "shell/disguise/DisguiseBase.h"
#include "shell/resources/DisguiseResources.h"

// The message the tray icon sends to the main window.
constexpr UINT WM_DISGUISE_TRAY = WM_USER + 11;

class TDISGUISE_HIDE final : public TDISGUISE {
public:
    TDISGUISE_HIDE() : TDISGUISE(nullptr, IDI_DISGUISE) {}
    ~TDISGUISE_HIDE() override;

    bool Start() override;
    // The window stays hidden whatever the main window would show.
    int MessageBoxSubstitute(int) override { return SW_HIDE; }
    int HookMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnTrayMouse(HWND window, UINT mouseMessage);
    void OnCommand(HWND window, UINT command);
    void RemoveIcon();

    int m_reentered = 0;
    bool m_showWindowOnEnd = true;
    bool m_iconAdded = false;
};
