// Opening URLs, mail and folders with the desktop's own programs.
#pragma once

#include "platform/win32/Types.h"

// Answers a value above 32 on success, as its namesake does; 2 (file not
// found) when nothing could open the target. Only the "open" verb (or null)
// is known; file is a URL ("http:", "https:", "mailto:") or a folder path.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, int show);
