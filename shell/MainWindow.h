// The main window. For now an invisible window that receives the loop's
// messages and ends the loop when it is destroyed; the on-screen window with
// its menus and message routing replaces it.
#pragma once

#include "platform/win32/Types.h"

extern HWND g_MainWindow;

// Null when a main window of this program already exists.
HWND CreateMainWindow(HINSTANCE instance);
