#include <gtest/gtest.h>

#include "tests/app/ProgramFrame.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

// The whole program, headless, in the sample's town: the shrine's shop with
// the bell's count selector on two, the bag's fill above, the price in the
// status window and the bell's help below, over the village.
TEST(TownShopReplayTest, TheShrinesShopListWithItsCountSelector)
{
    TempFolder home;
    platform::RgbaImage shop;
    ASSERT_TRUE(RunToLastFrame(home, 176, "--input '" + ReplayInput("town-shop.txt") + "'", &shop));
    EXPECT_TRUE(MatchesGolden(shop, "town_shop"));
}

} // namespace
