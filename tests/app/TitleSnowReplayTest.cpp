#include <gtest/gtest.h>

#include "tests/app/ProgramFrame.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

// Many soft flakes blended over the title: a little room for the driver's rounding.
constexpr int kSnowTolerance = 4;

// The whole program, headless and untouched, shows the title with its snow
// falling: the flakes start pre-warmed and drift with the fixed clock and
// the fixed seed, so frame 90 is one picture.
TEST(TitleSnowReplayTest, TheTitleOpensWithFallingSnow)
{
    TempFolder home;
    platform::RgbaImage last;
    ASSERT_TRUE(RunToLastFrame(home, 90, "", &last));
    EXPECT_TRUE(MatchesGolden(last, "title_snow", kSnowTolerance));
}

} // namespace
