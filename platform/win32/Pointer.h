// The mouse pointer: its visibility counter and position, and the mapping
// between a window's client coordinates and the screen.
#pragma once

#include "platform/win32/Types.h"

// Shown while the counter is 0 or more; answers the new counter.
int ShowCursor(BOOL show);
BOOL GetCursorPos(POINT* position);
BOOL SetCursorPos(int x, int y);
// A window's client area starts at its rectangle's top-left corner.
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
