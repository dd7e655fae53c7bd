// Sending a saved screenshot to the information server with a title and a
// spoiler mark. The dialog shows the server's posting rules first; every
// outcome ends in a message box, and the screenshot file is left as it is.
#pragma once

#include "platform/win32/Dialogs.h"

// The most characters a title may have.
constexpr int kUploadTitleLimit = 140;

// The dialog (251) for the screenshot at `path` (a game path). -1 when it
// closed without sending (cancelled, or the rules could not be fetched).
INT_PTR ShowScreenshotUploadDialog(HWND owner, const char* path);

INT_PTR ScreenshotUploadDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
