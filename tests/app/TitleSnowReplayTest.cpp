#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/os/PngFile.h"
#include "tests/support/platform/GoldenImage.h"
#include "tests/support/platform/TempFolder.h"

namespace {

// Many soft flakes blended over the title: a little room for the driver's rounding.
constexpr int kSnowTolerance = 4;

// The whole program, headless and untouched, shows the title with its snow
// falling: the flakes start pre-warmed and drift with the fixed clock and
// the fixed seed, so frame 90 is one picture.
TEST(TitleSnowReplayTest, TheTitleOpensWithFallingSnow)
{
    TempFolder home;
    const std::string shot = home.File("last.png");
    const std::string command = "XDG_CONFIG_HOME='" + home.File("config") + "' XDG_DATA_HOME='" + home.File("data") +
                                "' '" TAMARO_PROGRAM "' --headless --frames 90 --screenshot '" + shot +
                                "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    platform::RgbaImage last;
    ASSERT_TRUE(platform::ReadPngFile(shot, &last));
    EXPECT_TRUE(MatchesGolden(last, "title_snow", kSnowTolerance));
}

} // namespace
