// The main window's messages while the title runs: pointer moves, presses
// and releases become hover, press and click on the items; keys move the
// key-driven pointer; WM_USER shows the save-slot pop-up menu.
#pragma once

#include "platform/win32/Types.h"

// 1 when the main window procedure goes on with the message, 0 when the
// title handled it.
int TitleWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The pointer in the window's client coordinates.
void GetClientCursorPos(HWND window, POINT* point);
