// The keyboard focus: which window the typed keys go to.
#pragma once

#include "platform/win32/Types.h"

// The window that takes the calling thread's keyboard, null for none. The
// screen moves the keyboard there; no WM_SETFOCUS or WM_KILLFOCUS is sent.
// SetFocus answers the window that had it, or null when the window is not
// one of the calling thread's.
HWND SetFocus(HWND window);
HWND GetFocus();
// The top-level window the desktop made active, as of the activation
// messages the calling thread has taken from its queue: the window of the
// last WM_ACTIVATEAPP input message with a non-zero wParam; null after one
// with 0 (another program has the keyboard), before the first, and once
// that window is gone.
HWND GetActiveWindow();
