/*
 * Answers time queries from three system clocks: boot time for the millisecond tick, the steady
 * clock for the performance counter and real time for the local date. The counter and its
 * frequency must agree on their unit, nanoseconds.
 */
#include "platform/win32/Clock.h"

#include <time.h>

#include <chrono>

namespace {

int64_t NanosecondsSinceStart()
{
    using Clock = std::chrono::steady_clock;
    // The first call fixes the zero point, so counts start near 0 and only differences between
    // them mean anything.
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

} // namespace

// Milliseconds since the machine started (time asleep included), as the
// Windows clock counts, so a reading differs from run to run; wraps around
// after 49.7 days.
DWORD timeGetTime()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Summed in 64 bits, then cut to 32: 4294968 s make 4294968000 ms, which reads as 704.
    const uint64_t milliseconds = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<DWORD>(milliseconds);
}

DWORD GetTickCount() { return timeGetTime(); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (count == nullptr)
        return FALSE;
    count->QuadPart = NanosecondsSinceStart();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (frequency == nullptr)
        return FALSE;
    frequency->QuadPart = 1000000000;
    return TRUE;
}

void GetLocalTime(SYSTEMTIME* time)
{
    if (time == nullptr)
        return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    time->wYear = static_cast<WORD>(local.tm_year + 1900);
    time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time->wDay = static_cast<WORD>(local.tm_mday);
    time->wHour = static_cast<WORD>(local.tm_hour);
    time->wMinute = static_cast<WORD>(local.tm_min);
    time->wSecond = static_cast<WORD>(local.tm_sec);
    time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}
