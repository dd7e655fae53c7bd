// The game's one top-level window: its creation (one instance only) and the
// window procedure that routes messages to the boss key, its own handlers,
// the window toolkit, the current mode's hook and the menu commands.
#pragma once

#include "platform/win32/Types.h"

extern HWND g_MainWindow;
extern HMENU g_MainMenu;   // menu 102, attached in windowed mode only
extern int g_SwallowClick; // the next button press only activated the window
extern int g_ShowFps;      // the frame-rate overlay is on

// Private messages of the main window.
constexpr UINT WM_CLOSE_NOW = 0x40A;
constexpr UINT WM_RESTORE_SIZE = 0x410;
constexpr UINT WM_MESSAGE_BOX_REQUEST = 0x411;

// Null when a main window of this program already exists or creation failed.
HWND CreateMainWindow(HINSTANCE instance);
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The stages of the procedure that other parts own. Tests replace them to
// watch the order and the consuming rules.
struct MainWindowStages {
    // The black disguise's filter while one is up; true when it consumed the
    // message.
    bool (*disguiseFilter)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The window toolkit's hook; true when it handled the message.
    bool (*toolkitHook)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The hook of the mode; false when it consumed the message.
    bool (*modeHook)(int mode, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

// Null puts back the real stages.
void SetMainWindowStages(const MainWindowStages* stages);

// Applies the activation the window really has again, as its activation
// message would: a disguise that swallowed that message (the program came
// back to the front under it) calls this as it goes.
void ReapplyActivation();

// Input devices: acquired or released, and polled (all three devices).
void AcquireInput(bool acquire);
void PollInput();
