#include <gtest/gtest.h>

#include "tests/app/ProgramFrame.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

// Textured, lit and fogged 3D drawn by llvmpipe: a little more room than
// flat pictures need.
constexpr int kFieldTolerance = 4;

// The whole program, headless, chooses "フィールド" in the sample menu.
class FieldViewReplayTest : public testing::Test {
protected:
    // The last frame of a run of that many frames with the replay's input;
    // fails as RunToLastFrame does.
    testing::AssertionResult Play(int frames, platform::RgbaImage* picture)
    {
        return RunToLastFrame(m_home, frames, "--input '" + ReplayInput("field-view.txt") + "'", picture);
    }

    static uint32_t Pixel(const platform::RgbaImage& picture, int x, int y)
    {
        const uint8_t* p = &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4];
        return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    }

    TempFolder m_home;
};

// The courtyard as a fixed field, the camera following the player who
// stands in it; typing "out" brings the menu back.
TEST_F(FieldViewReplayTest, TheCourtyardShowsWithThePlayerUntilTypingOutBringsTheMenuBack)
{
    platform::RgbaImage field;
    ASSERT_TRUE(Play(115, &field));
    EXPECT_TRUE(MatchesGolden(field, "field_view", kFieldTolerance));
    EXPECT_NE(Pixel(field, 4, 4), 0x000000u) << "the courtyard's background, not the story's black";

    platform::RgbaImage menu;
    ASSERT_TRUE(Play(155, &menu));
    EXPECT_EQ(Pixel(menu, 4, 4), 0x000000u) << "the story's black again";
}

} // namespace
