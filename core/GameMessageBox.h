// Windows message boxes over the game: owned by the main window and shown
// inside the dialog-mode bracket, so the game's clock stands still meanwhile.
#pragma once

#include "platform/win32/Types.h"

// The main window sets itself as the owner when it is created.
extern HWND g_MessageBoxOwner;

int ShowGameMessageBox(const char* text, const char* caption, UINT type);
