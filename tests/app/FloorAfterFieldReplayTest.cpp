#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/app/ProgramFrame.h"

namespace {

// Textured, lit and fogged 3D drawn by llvmpipe, as the other floor pictures.
constexpr int kFieldTolerance = 4;

// The paving of the room the player stands in, under the status panel: the
// room has one floor piece, while the rock around it is drawn from variants
// by the random numbers, which the courtyard draws from too.
struct Region {
    int left, top, right, bottom;
};
constexpr Region kRoomPaving{120, 60, 470, 330};

int ChannelsBeyond(const platform::RgbaImage& a, const platform::RgbaImage& b, const Region& region)
{
    int beyond = 0;
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            const size_t at = (static_cast<size_t>(y) * a.width + x) * 4;
            for (size_t channel = 0; channel < 3; ++channel)
                beyond += std::abs(a.pixels[at + channel] - b.pixels[at + channel]) > kFieldTolerance ? 1 : 0;
        }
    }
    return beyond;
}

// The whole program, headless, seed 7: the first floor of the dungeon is
// suspended and resumed, once straight from the sample menu and once after
// the courtyard (shadows, glare, a sky) was shown in between. The floor
// looks the same both times, 104 frames after the resume.
TEST(FloorAfterFieldReplayTest, AFloorResumedAfterTheCourtyardLooksAsResumedStraight)
{
    platform::RgbaImage straight, afterField;
    std::string output;
    ASSERT_TRUE(RunSeededReplay("dungeon-resume.txt", 350, &straight, &output)) << output;
    EXPECT_TRUE(PrintedInOrder(output, {"ダンジョン 1層", "ダンジョン 中断", "選択 11 \\(値 3\\)", "ダンジョン 1層"}));
    ASSERT_TRUE(RunSeededReplay("field-then-resume.txt", 490, &afterField, &output)) << output;
    EXPECT_TRUE(PrintedInOrder(output, {"ダンジョン 1層", "ダンジョン 中断", "選択 6 \\(値 9\\)",
                                        "フィールドから戻りました", "選択 11 \\(値 3\\)", "ダンジョン 1層"}));
    ASSERT_EQ(afterField.width, straight.width);
    ASSERT_EQ(afterField.height, straight.height);
    const uint8_t* middle = &straight.pixels[(static_cast<size_t>(200) * straight.width + 300) * 4];
    ASSERT_GT(middle[0] + middle[1] + middle[2], 0) << "the floor is drawn";
    EXPECT_EQ(ChannelsBeyond(afterField, straight, kRoomPaving), 0);
}

} // namespace
