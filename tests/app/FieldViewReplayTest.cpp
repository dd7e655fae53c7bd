#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/os/PngFile.h"
#include "tests/support/platform/GoldenImage.h"
#include "tests/support/platform/TempFolder.h"

namespace {

// Textured, lit and fogged 3D drawn by llvmpipe: a little more room than
// flat pictures need.
constexpr int kFieldTolerance = 4;

// The whole program, headless, chooses "フィールド" in the sample menu.
class FieldViewReplayTest : public testing::Test {
protected:
    // The last frame of a run of that many frames with the replay's input;
    // false when the program failed.
    bool Play(int frames, platform::RgbaImage* picture)
    {
        const std::string shot = m_home.File("last.png");
        const std::string command = "XDG_CONFIG_HOME='" + m_home.File("config") + "' XDG_DATA_HOME='" +
                                    m_home.File("data") + "' '" TAMARO_PROGRAM "' --headless --frames " +
                                    std::to_string(frames) + " --input '" + std::string(TAMARO_FIXTURES_DIR) +
                                    "/replay/field-view.txt' --screenshot '" + shot + "' > /dev/null 2>&1";
        return std::system(command.c_str()) == 0 && platform::ReadPngFile(shot, picture);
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
