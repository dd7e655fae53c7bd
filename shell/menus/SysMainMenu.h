// The main system menu: save, load, window or full screen, settings, back to
// the title, quit. At most one is open.
#pragma once

#include "platform/win32/Types.h"

constexpr UINT kDisplayModeCommand = 40100;
constexpr UINT kRelabelDisplayModeMessage = 0x450;

bool IsSystemMainMenuOpen();
bool OpenSystemMainMenu();
bool CloseSystemMainMenu();
// The menu key: opens it ("se001"), closes it ("se002"), or refuses ("se003").
bool ToggleSystemMainMenu();
// Escape or the right button during a story or a battle: opens the main
// menu when no menu or script screen is open and no story page or link
// choice waits (the story takes them then).
void OpenSystemMenuOnRequest();
// The display entry names the mode the choice switches to.
void RefreshDisplayModeEntry();

// The yes/no questions before returning to the title and before quitting;
// a second request while one is up does nothing.
bool ConfirmReturnToTitle();
void ConfirmQuit();
