// The whole program, headless, using what the sample's items and services
// offer through the player's keys: the town's shops, smith and bag. Each run
// is checked on what it printed (the town's money lines) and on its last
// frame.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/ProgramFrame.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

// The dull sword bought at the shrine (1500 - 100), a mushroom at the
// teahouse (- 120, a fourth bag entry), the wooden sword refined from +2 to
// +3 at the smith (- 150); the last frame is the bag of "持ち物" with the
// dull sword worn (yellow, marked) beside the wooden sword +3.
TEST(ItemsReplayTest, TheTownSellsRefinesAndEquips)
{
    TempFolder home;
    platform::RgbaImage bag;
    std::string output;
    ASSERT_TRUE(RunToLastFrame(home, 483, "--input '" + ReplayInput("town-items.txt") + "'", &bag, &output));
    EXPECT_TRUE(PrintedInOrder(output, {"まち 所持金 1500 道具 2/13", "まち 選択 1", "まち 所持金 1400 道具 3/13",
                                        "まち なまくら刀 道具 1 倉庫 0", "まち 選択 2",
                                        "まち 所持金 1280 道具 4/13", "まち 選択 3",
                                        "まち 所持金 1130 道具 4/13", "まち 選択 5"}));
    EXPECT_TRUE(MatchesGolden(bag, "town_items"));
}

} // namespace
