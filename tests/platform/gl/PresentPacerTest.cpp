/*
 * Checks that PresentPacer holds presents to the refresh deadlines and that the real pacing clock
 * sleeps long enough. The pacing test plays its cases on a FakeClock: it moves the clock to a
 * present's arrival, calls WaitForRefresh, and takes the time the pacer slept to as the release.
 * No real time passes there, while the steady clock test does sleep for 5 ms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/gl/PresentPacer.h"

namespace {

// Time moves only when a present arrives or the pacer sleeps.
class FakeClock final : public platform::PacingClock {
public:
    double Now() override { return m_now; }
    void SleepUntil(double seconds) override
    {
        if (seconds > m_now)
            m_now = seconds;
    }
    void ArriveAt(double seconds)
    {
        if (seconds > m_now)
            m_now = seconds;
    }

private:
    double m_now = 100.0;
};

struct Present {
    double arrival; // seconds after the first present
    double release; // when WaitForRefresh returns, same origin
};

struct PacingCase {
    const char* name;
    double refreshRate;
    std::vector<Present> presents;
};

constexpr double kTick = 1.0 / 60.0;

// At 60 Hz the deadlines lie about 16.7 ms apart, counted from the first present. One that arrives
// at tick 1.5 is released at 1.5, and the next, 1 ms later, at tick 2 rather than 2.5.
const PacingCase kCases[] = {
    {"a fast game waits for each refresh", 60.0,
     {{0.0, 0.0}, {0.001, kTick}, {kTick + 0.001, 2 * kTick}, {2 * kTick, 3 * kTick}}},
    {"a present that comes late goes at once and keeps the phase", 60.0,
     {{0.0, 0.0}, {1.5 * kTick, 1.5 * kTick}, {1.5 * kTick + 0.001, 2 * kTick}}},
    {"after a stall the deadlines start again instead of catching up", 60.0,
     {{0.0, 0.0}, {1.0, 1.0}, {1.001, 1.0 + kTick}, {1.002, 1.0 + 2 * kTick}}},
    {"the display's own rate", 144.0, {{0.0, 0.0}, {0.0, 1.0 / 144.0}, {0.0, 2.0 / 144.0}}},
    {"an unknown rate is taken as 60 Hz", 0.0, {{0.0, 0.0}, {0.0, kTick}}},
    {"a negative rate is taken as 60 Hz", -1.0, {{0.0, 0.0}, {0.0, kTick}}},
    {"no rate at all is taken as 60 Hz", std::nan(""), {{0.0, 0.0}, {0.0, kTick}}},
};

TEST(PresentPacer, HoldsPresentsToTheRefreshDeadlines)
{
    for (const PacingCase& testCase : kCases) {
        SCOPED_TRACE(testCase.name);
        FakeClock clock;
        platform::PresentPacer pacer(clock);
        pacer.SetRefreshRate(testCase.refreshRate);
        const double origin = clock.Now();
        for (const Present& present : testCase.presents) {
            // An arrival earlier than the last release leaves the clock where it is, so that
            // present counts as arriving at once.
            clock.ArriveAt(origin + present.arrival);
            pacer.WaitForRefresh();
            EXPECT_NEAR(clock.Now() - origin, present.release, 1e-9) << "present arriving at " << present.arrival;
        }
    }
}

TEST(PresentPacer, SteadyClockSleepsUntilTheDeadline)
{
    platform::PacingClock& clock = platform::SteadyPacingClock();
    const double deadline = clock.Now() + 0.005;
    clock.SleepUntil(deadline);
    EXPECT_GE(clock.Now(), deadline);
}

} // namespace
