/*
 * Checks how the random seed is chosen from the run options, with a fake clock that returns
 * whatever g_clockNow holds, so a test sets the time before it asks for a seed.
 */
#include <gtest/gtest.h>

#include <optional>

#include "shell/RunOptions.h"

namespace {

uint32_t g_clockNow = 0;
uint32_t FakeClock() { return g_clockNow; }

TEST(RunOptions, TheSeedIsTheCommandLinesElseZeroHeadlessElseTheClock)
{
    struct Case {
        const char* name;
        bool headless;
        std::optional<uint32_t> seed;
        uint32_t expected;
    };
    // Any value but 0 or 7 would do; it keeps the clock's seed apart from the other expected ones.
    g_clockNow = 86400123;
    // A given seed wins in both modes, and a given 0 is not the same as no seed: windowed it gives
    // 0, not the clock.
    const Case cases[] = {
        {"windowed: the clock", false, std::nullopt, 86400123},
        {"headless: 0, so a replay is exact", true, std::nullopt, 0},
        {"--seed 7 windowed", false, 7, 7},
        {"--seed 7 headless", true, 7, 7},
        {"--seed 0 windowed", false, 0, 0},
        {"--seed at the top", false, 4294967295u, 4294967295u},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.headless = c.headless;
        options.seed = c.seed;
        EXPECT_EQ(RandomSeedOf(options, FakeClock), c.expected) << c.name;
    }
}

TEST(RunOptions, TwoWindowedStartsDrawDifferentSeeds)
{
    const RunOptions windowed;
    g_clockNow = 3600000;
    const uint32_t first = RandomSeedOf(windowed, FakeClock);
    g_clockNow += 5000; // the game started again a few seconds later
    EXPECT_NE(RandomSeedOf(windowed, FakeClock), first);
}

} // namespace
