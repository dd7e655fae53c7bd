/*
 * Spaces calls to WaitForRefresh one interval apart by keeping the next deadline and sleeping
 * until it; the first call only starts the schedule.
 */
#include "platform/gl/PresentPacer.h"

#include <chrono>
#include <thread>

namespace platform {
namespace {

class SteadyClock final : public PacingClock {
public:
    double Now() override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void SleepUntil(double seconds) override
    {
        const std::chrono::duration<double> deadline(seconds);
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(deadline)));
    }
};

} // namespace

PacingClock& SteadyPacingClock()
{
    static SteadyClock clock;
    return clock;
}

void PresentPacer::SetRefreshRate(double hertz)
{
    m_interval = 1.0 / (hertz > 0.0 ? hertz : kDefaultRefreshRate);
}

void PresentPacer::WaitForRefresh()
{
    const double now = m_clock.Now();
    // At 50 Hz with a deadline at 100 ms, a call at 95 sleeps until 100, one at 110 returns at
    // once and leaves 120 next, and one at 125 restarts with 145.
    if (!m_started || now >= m_nextDeadline + m_interval) {
        m_started = true;
        m_nextDeadline = now + m_interval;
        return;
    }
    if (now < m_nextDeadline)
        m_clock.SleepUntil(m_nextDeadline);
    m_nextDeadline += m_interval;
}

} // namespace platform
