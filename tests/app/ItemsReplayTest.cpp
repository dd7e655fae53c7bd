// The whole program, headless, using what the sample's items and services
// offer through the player's keys: the town's shops, smith, bag and inn, and
// the dungeon's item, skill, shortcut, member and log menus. Each run is
// checked on what it printed (the town's money and bag lines, the message
// log's lines) and on its last frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/settings/AccountValue.h"
#include "tests/app/ProgramFrame.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

// Textured, lit and fogged 3D drawn by llvmpipe: a little more room than
// flat pictures need.
constexpr int kFieldTolerance = 4;

// The dull sword bought at the shrine (1500 - 100), a mushroom at the
// teahouse (- 120, a fourth bag entry), the wooden sword refined from +2 to
// +3 at the smith (- 150); each shop lists its goods by name. The last frame
// is the bag of "持ち物" with the dull sword worn (yellow, marked) beside the
// wooden sword +3.
TEST(ItemsReplayTest, TheTownSellsRefinesAndEquips)
{
    TempFolder home;
    platform::RgbaImage bag;
    std::string output;
    ASSERT_TRUE(RunToLastFrame(home, 483, "--input '" + ReplayInput("town-items.txt") + "'", &bag, &output));
    EXPECT_TRUE(PrintedInOrder(output, {"まち 所持金 1500 道具 2/13", "まち 選択 1",
                                        "ShopList: なまくら刀 / 普通の着物 / 毒消しの鈴\r?\n",
                                        "まち 所持金 1400 道具 3/13", "まち なまくら刀 道具 1 倉庫 0", "まち 選択 2",
                                        "ShopList: ぱっくり林檎 / ぱっくり茸 / にとろ / 回復の札\r?\n",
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

// The settings of a player who allows the network and stored an account,
// with the information server at `infoServer` and no update check.
void WriteOnlineSettings(const TempFolder& home, const std::string& infoServer)
{
    std::vector<BYTE> account;
    ASSERT_TRUE(EncodeAccount("tama", "secret", &account));
    std::string hex;
    for (const BYTE byte : account) {
        char digits[4];
        std::snprintf(digits, sizeof digits, hex.empty() ? "%02x" : ",%02x", byte);
        hex += digits;
    }
    const std::string registry = "config/SorawataWorks/Tamaro/registry.txt";
    std::filesystem::create_directories(std::filesystem::path(home.File(registry)).parent_path());
    home.Write(registry, "[HKEY_CURRENT_USER\\Software\\SorawataWorks\\Tamaro\\main]\n"
                         "\"ConnectNetwork\"=dword:00000001\n"
                         "\"AutoUpdate\"=dword:00000000\n"
                         "\"InfoServer\"=\"" +
                             infoServer + "\"\n\"UserAccount\"=hex:" + hex + "\n");
}

// Online, a new game buys five apples (eight in the bag) and falls on the
// first floor of seed 7: the fall asks the loopback server for a rescue and
// the bag loses the apples. The server reports the request rescued, so the
// inn collects it: its deliveries list the eight apples; one held Enter
// takes four (one, then three repeats), the town's lines show them in the
// bag, and the last frame is the inn's list with the four left.
TEST(ItemsReplayTest, TheInnDeliversWhatARescueBroughtBack)
{
    LoopbackServer server;
    server.Answer("/info/login.html", {"100 welcome\nnickname=tama\n"});
    server.Answer("/info/Tamaro/rescue/post.html", {"100 OK\nid=41\n"});
    server.Answer("/info/Tamaro/rescue/query.html", {"100 OK\nid=41\nflag=2\n"});
    server.Answer("/info/Tamaro/rescue/collect.html", {"100 OK\n"});
    TempFolder home;
    WriteOnlineSettings(home, server.Url("/info/"));
    platform::RgbaImage inn;
    std::string output;
    ASSERT_TRUE(RunToLastFrame(home, 1100, "--seed 7 --input '" + ReplayInput("inn-delivery.txt") + "'", &inn,
                               &output))
        << output;
    EXPECT_TRUE(PrintedInOrder(output, {"まち ぱっくり林檎 道具 8 倉庫 0", "ダンジョン 1層 結果 0",
                                        "救助を求めました \\(41\\)", "まち 所持金 950 道具 1/13",
                                        "まち ぱっくり林檎 道具 0 倉庫 0", "まち 選択 4", "まち お届け物 1",
                                        "まち 所持金 950 道具 2/13", "まち ぱっくり林檎 道具 4 倉庫 0",
                                        "まち 選択 4"}));

    // The login, the fall's request, and at the inn its query and collection.
    const std::vector<RecordedRequest> requests = server.Requests();
    std::vector<std::string> pages;
    for (const RecordedRequest& request : requests)
        pages.push_back(request.target.substr(0, request.target.find('?')));
    ASSERT_EQ(pages, (std::vector<std::string>{"/info/login.html", "/info/Tamaro/rescue/post.html",
                                               "/info/Tamaro/rescue/query.html", "/info/Tamaro/rescue/collect.html"}));
    EXPECT_NE(requests[1].target.find("&floor=1&player=1&enemy=110&boss=1"), std::string::npos) << requests[1].target;
    EXPECT_NE(requests[3].target.find("&id=41&flag=3"), std::string::npos) << requests[3].target;
    EXPECT_TRUE(MatchesGolden(inn, "inn_delivery"));
}

} // namespace
