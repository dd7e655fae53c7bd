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

// The whole program, headless, in the sample's dungeon: seed 7's first floor
// of stage 1 after a few steps and an attack on the enemy in reach, with the
// dungeon menu opened by Space over the floor, the status panel, the log's
// lines and the minimap.
TEST(DungeonPlayReplayTest, TheFloorWithTheDungeonMenuAfterAnAttack)
{
    TempFolder home;
    const std::string shot = home.File("menu.png");
    const std::string command = "XDG_CONFIG_HOME='" + home.File("config") + "' XDG_DATA_HOME='" + home.File("data") +
                                "' '" TAMARO_PROGRAM "' --headless --frames 390 --seed 7 --input '" +
                                std::string(TAMARO_FIXTURES_DIR) + "/replay/dungeon-play.txt' --screenshot '" + shot +
                                "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    platform::RgbaImage menu;
    ASSERT_TRUE(platform::ReadPngFile(shot, &menu));
    EXPECT_TRUE(MatchesGolden(menu, "dungeon_play", kFieldTolerance));
}

} // namespace
