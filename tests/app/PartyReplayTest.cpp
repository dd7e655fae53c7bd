// The whole program, headless, with the sample's party of three: the
// prologue brings Tsubaki, the forest's third floor Chiaki, and the dungeon
// menu names the two members not on the field.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/ProgramFrame.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

constexpr int kFieldTolerance = 4;

// Seed 7 on floor 3 with Kaede leading: the dungeon menu lists "つばき" and
// "千秋" in place of "　交代　", the cursor on "千秋".
TEST(PartyReplayTest, TheDungeonMenuNamesTheOtherTwoMembers)
{
    platform::RgbaImage menu;
    std::string output;
    ASSERT_TRUE(RunSeededReplay("three-members.txt", 1112, &menu, &output));
    EXPECT_TRUE(PrintedInOrder(output, {"椿が仲間になった", "ダンジョン 2層 結果 2", "千秋が仲間になった",
                                        "ダンジョン 3層\n"}));
    EXPECT_TRUE(MatchesGolden(menu, "dungeon_three_members", kFieldTolerance));
}

// Deciding the "千秋" row puts her on the field: the floor suspended next
// leaves her leading in the sample menu's party line.
TEST(PartyReplayTest, TheCharacterRowSwitchesToChiaki)
{
    platform::RgbaImage last;
    std::string output;
    ASSERT_TRUE(RunSeededReplay("three-members.txt", 1300, &last, &output));
    EXPECT_TRUE(PrintedInOrder(output, {"千秋が仲間になった", "ダンジョン 3層 結果 3", "ダンジョン 中断",
                                        "始まりの森 3層目 [^\n]*先頭 千秋\n"}));
}

} // namespace
