// The whole program, headless, using what the sample's items and services
// offer through the player's keys: the town's shops, smith and bag, and the
// dungeon's item, skill, shortcut, member and log menus. Each run is checked
// on what it printed (the town's money lines, the message log's lines) and
// on its last frame.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/os/TextEncoding.h"
#include "tests/app/ProgramFrame.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

// Textured, lit and fogged 3D drawn by llvmpipe: a little more room than
// flat pictures need.
constexpr int kFieldTolerance = 4;

// True when the lines are printed in this order (each a regular expression
// in the source's CP932; the program prints UTF-8).
::testing::AssertionResult PrintedInOrder(const std::string& output, std::initializer_list<const char*> lines)
{
    size_t from = 0;
    for (const char* line : lines) {
        std::smatch match;
        const std::string rest = output.substr(from);
        const std::string printed = platform::Cp932ToUtf8(line);
        if (!std::regex_search(rest, match, std::regex(printed)))
            return ::testing::AssertionFailure() << "\"" << printed << "\" is not printed after:\n"
                                                 << output.substr(0, from);
        from += static_cast<size_t>(match.position(0) + match.length(0));
    }
    return ::testing::AssertionSuccess();
}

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

// Seed 7, after the prologue and the teahouse's healing card (1500 - 100, a
// third bag entry), on the first floor of stage 1: each switch of member
// costs 3 fullness; the thrown sword hurts the spider and the skill fells it;
// the apple eaten from the bag and the one eaten through shortcut 1 fill the
// stomach; the last apple goes down and comes back; the card heals the
// spider's bite. The last frame is the log window over the floor with all
// those lines.
TEST(ItemsReplayTest, TheDungeonsItemSkillShortcutAndLogMenus)
{
    TempFolder home;
    platform::RgbaImage log;
    std::string output;
    ASSERT_TRUE(
        RunToLastFrame(home, 2840, "--seed 7 --input '" + ReplayInput("dungeon-items.txt") + "'", &log, &output));
    EXPECT_TRUE(PrintedInOrder(
        output, {"椿が仲間になった", "まち 所持金 1500 道具 2/13", "まち 所持金 1400 道具 3/13", "ダンジョン 1層",
                 "BattleLog: お腹が .*3\\[\\] へった", "BattleLog: お腹が .*3\\[\\] へった",
                 "BattleLog: .*木刀\\+2\\[\\] をはずした", "BattleLog: .*木刀\\+2\\[\\] を投げた",
                 "BattleLog: .*土蜘蛛\\[\\] に .*[0-9]+\\[\\] のダメージ！", "BattleLog: .*楓\\[\\] の技 .*一刀両断\\[\\]！！",
                 "BattleLog: .*土蜘蛛\\[\\] を倒した！", "BattleLog: .*ぱっくり林檎\\[\\] を使った",
                 "BattleLog: お腹が .*30\\[\\] ふくれた", "BattleLog: .*ぱっくり林檎\\[\\] を使った",
                 "BattleLog: お腹が .*30\\[\\] ふくれた", "BattleLog: .*ぱっくり林檎\\[\\] を置いた",
                 "BattleLog: .*ぱっくり林檎\\[\\] を拾った", "BattleLog: .*回復の札\\[\\] を使った",
                 "BattleLog: .*楓\\[\\] の体力が .*[0-9]+\\[\\] 回復した"}));
    EXPECT_TRUE(MatchesGolden(log, "dungeon_items", kFieldTolerance));
}

} // namespace
