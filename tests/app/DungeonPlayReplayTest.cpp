#include <gtest/gtest.h>

#include "tests/app/ProgramFrame.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

// Textured, lit and fogged 3D drawn by llvmpipe: a little more room than
// flat pictures need.
constexpr int kFieldTolerance = 4;

// The whole program, headless, in the sample's dungeon: seed 7's first floor
// of stage 1 after a few steps and an attack on the enemy in reach, with the
// dungeon menu opened by Space over the floor, the status panel, the log's
// lines and the minimap.
TEST(DungeonPlayReplayTest, TheFloorWithTheDungeonMenuAfterAnAttack)
{
    platform::RgbaImage menu;
    ASSERT_TRUE(RunSeededReplay("dungeon-play.txt", 390, &menu));
    EXPECT_TRUE(MatchesGolden(menu, "dungeon_play", kFieldTolerance));
}

} // namespace
