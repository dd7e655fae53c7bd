// The clipboard: text only, as the game puts it there (CP932).
#pragma once

#include <string>

#include "platform/win32/Types.h"

constexpr UINT CF_TEXT = 1;

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Takes CF_TEXT from a GlobalAlloc block holding NUL-terminated text; the
// clipboard owns the block from then on. Needs the clipboard open.
HANDLE SetClipboardData(UINT format, HANDLE data);

namespace platform {

// The text last put on the clipboard (also handed to the desktop's).
std::string ClipboardText();

} // namespace platform
