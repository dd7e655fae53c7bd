// Holds a window's presents to the display's refresh rate. A compositor never
// shows more frames than the display refreshes, so presenting faster only
// burns the processor; waiting for the next refresh deadline keeps the
// picture the same and leaves the game's measured time steps intact.
#pragma once

namespace platform {

class PacingClock {
public:
    virtual ~PacingClock() = default;
    // Seconds on a monotonic clock.
    virtual double Now() = 0;
    virtual void SleepUntil(double seconds) = 0;
};

// The steady clock of the C++ library, shared by every pacer.
PacingClock& SteadyPacingClock();

class PresentPacer {
public:
    static constexpr double kDefaultRefreshRate = 60.0;

    explicit PresentPacer(PacingClock& clock) : m_clock(clock) {}

    // Refreshes per second; an unknown rate (0, negative, not a number) is
    // taken as kDefaultRefreshRate.
    void SetRefreshRate(double hertz);
    // Returns at the next refresh deadline. A present that comes late keeps
    // the deadlines' phase; one that missed a whole refresh (a long frame, a
    // stall) starts them again from now, so no burst of presents follows.
    void WaitForRefresh();

private:
    PacingClock& m_clock;
    double m_interval = 1.0 / kDefaultRefreshRate;
    double m_nextDeadline = 0.0;
    bool m_started = false;
};

} // namespace platform
