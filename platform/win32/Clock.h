// Clocks: the multimedia millisecond clock (since the machine started) and
// the performance counter (since the program's first reading).
#pragma once

#include "platform/win32/Types.h"

DWORD timeGetTime();
DWORD GetTickCount();
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// The wall-clock time in the local time zone.
void GetLocalTime(SYSTEMTIME* time);
