// The whole program, headless, on the sample's puzzle stages: the first one
// played past its 60th turn; the third one's fire and ice cocoons of a
// one-row room, whose skills draw the large fire and the large glaciation,
// and whose blows drain.
#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <string>

#include "tests/app/ProgramFrame.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

constexpr int kFieldTolerance = 4;

// How many times the line (a regular expression in the source's CP932) is
// printed.
std::ptrdiff_t TimesPrinted(const std::string& output, const char* line)
{
    const std::regex printed(platform::Cp932ToUtf8(line));
    return std::distance(std::sregex_iterator(output.begin(), output.end(), printed), std::sregex_iterator());
}

// The first stage's one spider, waited on past the 60th turn (the stomach
// first shrinks with the tenth wait, on turn 60), stays the only enemy: its
// fall wins the stage. The Enter of the last blow, held across the list that
// opens again, does not begin the stage anew.
TEST(PuzzleReplayTest, AStagePastItsSixtiethTurnGetsNoNewEnemyAndItsLastOneWinsIt)
{
    platform::RgbaImage last;
    std::string output;
    ASSERT_TRUE(RunSeededReplay("puzzle-wait.txt", 900, &last, &output));
    EXPECT_TRUE(PrintedInOrder(output, {"パズル はじめての詰めパズル\n", "お腹が \\[ff4040\\]1\\[\\] へった",
                                        "土蜘蛛\\[\\] を倒した！", "パズル 結果 1\n",
                                        "パズル一覧 はじめての詰めパズル ★"}));
    EXPECT_EQ(TimesPrinted(output, "を倒した"), 1) << output;
    EXPECT_EQ(TimesPrinted(output, "パズル はじめての詰めパズル\n"), 1) << output;
}

// The log names each effect kind the first time it fires: the cocoons' own
// skills and blows reach the player, and the stage is won once both fall.
TEST(PuzzleReplayTest, TheCocoonsCastFireAndIceAndFall)
{
    platform::RgbaImage last;
    std::string output;
    ASSERT_TRUE(RunSeededReplay("puzzle-cocoons.txt", 2000, &last, &output));
    EXPECT_TRUE(PrintedInOrder(output, {"パズル一覧 はじめての詰めパズル / 罠の回廊 / 炎と氷の繭\n",
                                        "パズル 炎と氷の繭\n", "炎の繭\\[\\] の技 \\[ff80ff\\]火炎",
                                        "effect kind 7052 fired", "氷の繭\\[\\] の技 \\[ff80ff\\]氷河",
                                        "effect kind 13009 fired", "炎の繭\\[\\] を倒した", "氷の繭\\[\\] を倒した",
                                        "パズル 結果 1\n", "炎と氷の繭 ★\n"}));
    // The cocoons' blows drain (the absorb effect).
    EXPECT_NE(output.find("effect kind 850 fired"), std::string::npos);
}

// The fire cocoon's "火炎" breaking out over the player, the damage line
// under it, the chain mail's HP in the panel.
TEST(PuzzleReplayTest, TheFireCocoonsLargeFire)
{
    platform::RgbaImage fire;
    ASSERT_TRUE(RunSeededReplay("puzzle-cocoons.txt", 320, &fire));
    EXPECT_TRUE(MatchesGolden(fire, "puzzle_fire_cast", kFieldTolerance));
}

// A stage begins on a new game's party, whatever the story's (level 3, an
// apple stack and the wooden sword +2 worn, 1500 in money): the bag the
// stage's menu opens holds the stage's items alone, its dull sword the one
// weapon worn; "fin" leaves the stage and the list shows the story's bag,
// level and money again.
TEST(PuzzleReplayTest, TheStagePlaysOnANewGamesPartyAndTheStorysComesBack)
{
    platform::RgbaImage last;
    std::string output;
    ASSERT_TRUE(RunSeededReplay("puzzle-party.txt", 520, &last, &output));
    EXPECT_TRUE(PrintedInOrder(output, {"パズル 道具 2/13 レベル 3 人数 1 先頭 楓 所持金 1500\n",
                                        "パズル 炎と氷の繭\n",
                                        "ItemList: 道具　3/13: なまくら刀 \\(装備\\) / 鎖帷子 \\(装備\\) / 回復の札 x2\r?\n",
                                        "パズル 結果 2\n",
                                        "パズル 道具 2/13 レベル 3 人数 1 先頭 楓 所持金 1500\n"}));
}

} // namespace
