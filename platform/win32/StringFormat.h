// The window system's small printf: integers, characters and strings only,
// at most 1,024 bytes written including the terminating NUL. Text bytes are
// copied as they are, so CP932 text passes untouched.
#pragma once

#include <cstdarg>

#include "platform/win32/Types.h"

// Directives: "%%", and "%" [flags "-", "0", "#"] [width] [. precision]
// [size "l" or "h"] type, with types d and i (signed), u, x and X
// (unsigned; "#" adds "0x" or "0X"), c (a character) and s (a string, null
// printed as "(null)"; the precision is its most bytes). An unknown
// directive prints as written. Returns the bytes stored, not counting the
// NUL.
constexpr int kFormatStringLimit = 1024;
int wvsprintfA(LPSTR out, LPCSTR format, va_list args);
int wsprintfA(LPSTR out, LPCSTR format, ...);
