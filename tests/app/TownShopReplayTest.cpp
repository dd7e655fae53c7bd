#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/os/PngFile.h"
#include "tests/support/platform/GoldenImage.h"
#include "tests/support/platform/TempFolder.h"

namespace {

// The whole program, headless, in the sample's town: the shrine's shop with
// the bell's count selector on two, the bag's fill above, the price in the
// status window and the bell's help below, over the village.
TEST(TownShopReplayTest, TheShrinesShopListWithItsCountSelector)
{
    TempFolder home;
    const std::string shot = home.File("shop.png");
    const std::string command = "XDG_CONFIG_HOME='" + home.File("config") + "' XDG_DATA_HOME='" + home.File("data") +
                                "' '" TAMARO_PROGRAM "' --headless --frames 176 --input '" +
                                std::string(TAMARO_FIXTURES_DIR) + "/replay/town-shop.txt' --screenshot '" + shot +
                                "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    platform::RgbaImage shop;
    ASSERT_TRUE(platform::ReadPngFile(shot, &shop));
    EXPECT_TRUE(MatchesGolden(shop, "town_shop"));
}

} // namespace
