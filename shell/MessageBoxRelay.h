// Message boxes asked for by worker threads: the request travels to the main
// window as message 0x411 and the main thread shows it.
#pragma once

#include "platform/win32/Types.h"

// Copies both texts; any thread. False when there is no main window to ask
// (the request is then dropped).
bool PostMessageBox(HWND owner, const char* text, const char* caption, UINT type);

// The main window's handling of 0x411: shows the box inside a dialog-mode
// bracket and frees the request.
void ShowRequestedMessageBox(LPARAM request);

// Frees the requests still waiting for the window, which is going away.
void DiscardMessageBoxRequests(HWND window);
