#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/win32/Clock.h"

namespace {

// The millisecond clock counts from the machine's start, not from the
// program's first reading, so two runs read different times (and seed
// their random numbers differently).
TEST(Clock, MillisecondsCountFromTheMachinesStart)
{
    std::ifstream uptime("/proc/uptime");
    double seconds = 0;
    ASSERT_TRUE(uptime >> seconds);
    const double expected = std::fmod(seconds * 1000.0, 4294967296.0);
    EXPECT_NEAR(static_cast<double>(timeGetTime()), expected, 2000.0);
    EXPECT_NEAR(static_cast<double>(GetTickCount()), expected, 2000.0);
}

} // namespace
