// Clocks: the multimedia millisecond clock and the performance counter.
#pragma once

#include "platform/win32/Types.h"

DWORD timeGetTime();
DWORD GetTickCount();
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
