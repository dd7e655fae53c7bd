// The calling thread's last error, as the file functions leave it.
#pragma once

#include "platform/win32/Types.h"

DWORD GetLastError();
void SetLastError(DWORD error);
