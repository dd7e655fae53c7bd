/*
 * Answers the time from the system's counters or from a manually advanced number, as one flag
 * decides at each call.
 */
#include "engine/system/Clock.h"

#include <atomic>

#include "platform/win32/Clock.h"

namespace {

std::atomic<bool> g_manualClock{false};
std::atomic<double> g_manualSeconds{0.0};

double RealClockSeconds()
{
    // Queried once, on first use; 0 marks a missing performance counter and sends each call to
    // timeGetTime, whose milliseconds become seconds.
    static const LONGLONG frequency = [] {
        LARGE_INTEGER value{};
        return QueryPerformanceFrequency(&value) ? value.QuadPart : 0;
    }();
    LARGE_INTEGER count{};
    if (frequency > 0 && QueryPerformanceCounter(&count))
        return static_cast<double>(count.QuadPart) / static_cast<double>(frequency);
    return timeGetTime() * 0.001;
}

} // namespace

double GetClockSeconds()
{
    if (g_manualClock)
        return g_manualSeconds;
    return RealClockSeconds();
}

void UseManualClock(double startSeconds)
{
    // Set before the flag, so that a thread seeing the manual clock on does not read an older
    // time.
    g_manualSeconds = startSeconds;
    g_manualClock = true;
}

void AdvanceManualClock(double seconds) { g_manualSeconds.fetch_add(seconds); }

void UseRealClock() { g_manualClock = false; }
