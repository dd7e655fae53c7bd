// Path-name helpers of the shell's light-weight utilities: pure text work on
// CP932 paths, '\' or '/' between names.
#pragma once

#include "platform/win32/Types.h"

// The '.' that starts the file name's extension, or the terminating NUL when
// the name has none. A dot followed by a space starts no extension.
LPSTR PathFindExtensionA(LPCSTR path);

// The file name: what follows the last '\', '/' or ':' (the whole path when
// there is none).
LPSTR PathFindFileNameA(LPCSTR path);
