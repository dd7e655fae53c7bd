#include <gtest/gtest.h>

#include <string>

#include "tests/app/ProgramFrame.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

// The whole program, headless, in the sample's town: the shrine's shop,
// which lists its goods by name, with the bell's count selector on two, the
// bag's fill above, the price in the status window and the bell's help
// below, over the village.
TEST(TownShopReplayTest, TheShrinesShopListWithItsCountSelector)
{
    TempFolder home;
    platform::RgbaImage shop;
    std::string output;
    ASSERT_TRUE(RunToLastFrame(home, 176, "--input '" + ReplayInput("town-shop.txt") + "'", &shop, &output));
    EXPECT_TRUE(PrintedInOrder(output, {"まち 選択 1", "ShopList: なまくら刀 / 普通の着物 / 毒消しの鈴\r?\n"}));
    EXPECT_TRUE(MatchesGolden(shop, "town_shop"));
}

} // namespace
