// The end of the online services at exit: transfers still running are
// cancelled and their workers joined, so a server that never answers
// cannot hold the program open.
#pragma once

#include "platform/win32/Types.h"

// True when every worker ended within `milliseconds`.
bool StopOnlineWorkers(DWORD milliseconds);
