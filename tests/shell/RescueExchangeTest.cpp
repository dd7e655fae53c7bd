/*
 * Tests how rescue requests are exchanged with the game server. Searching, posting, collecting and
 * looking up an enemy each ask one page, and the name=value tokens of a reply are read into a
 * RescueRecord. The tests check both directions, the parameters sent and the values taken from
 * canned replies, and use the log to tell expected answers from errors.
 */
#include <gtest/gtest.h>

#include "shell/RescueExchange.h"
#include "tests/support/OnlineFixture.h"

namespace {

using RescueExchangeTest = OnlineFixture;

TEST_F(RescueExchangeTest, RecordsAreReadFromTheReplyTokens)
{
    RescueRecord record;
    EXPECT_TRUE(ParseRescueRecord(&record, "100 OK\nid=12\nflag=1\n"));
    EXPECT_EQ(record.id, 12);
    EXPECT_EQ(record.flag, 1);
    RescueRecord all;
    // Tokens may be parted by line ends of either kind, tabs or spaces, and the last one needs
    // nothing after it.
    EXPECT_TRUE(ParseRescueRecord(&all, "100 OK\r\nid=3\r\nflag=2\tstage=4 floor=5\nplayer=6\nenemy=7\nboss=2"));
    EXPECT_EQ((std::vector<int>{all.id, all.flag, all.stage, all.floor, all.player, all.enemy, all.boss}),
              (std::vector<int>{3, 2, 4, 5, 6, 7, 2}));
    RescueRecord none;
    // A record without an id is refused even if other fields were read; a bare "id" without a
    // value does not count as one.
    EXPECT_FALSE(ParseRescueRecord(&none, "100 OK\nflag=1\n"));
    EXPECT_FALSE(ParseRescueRecord(&none, "100 OK\nflag=1\nid"));
}

TEST_F(RescueExchangeTest, SearchLogsOnlyUnexpectedCodes)
{
    struct Case {
        std::string reply;
        bool found;
        bool logged;
    };
    // Code 150 is the normal answer for nothing found and stays out of the log. Code 100 without
    // an id is logged like a wrong code.
    const Case cases[] = {
        {"100 OK\nid=9\nenemy=4\n", true, false},
        {"150 none\n", false, false},
        {"200 broken\n", false, true},
        {"100 OK\n", false, true},
    };
    for (const Case& c : cases) {
        // A new capture for each case, or a line logged by an earlier one would be found again.
        LogCapture fresh;
        server.Answer("/info/Tamaro/rescue/search.html", {c.reply});
        RescueRecord record;
        EXPECT_EQ(SearchRescue(1, 2, 1, &record), c.found) << c.reply;
        EXPECT_EQ(fresh.Contains("rescue/search.html result error."), c.logged) << c.reply;
    }
    EXPECT_NE(Targets().back().find("&stage=1&floor=2&boss=1"), std::string::npos);
}

TEST_F(RescueExchangeTest, PostCollectAndEnemyOfARequest)
{
    server.Answer("/info/Tamaro/rescue/post.html", {"100 OK\nid=41\n"});
    server.Answer("/info/Tamaro/rescue/collect.html", {"100 OK\n"});
    server.Answer("/info/Tamaro/rescue/query.html", {"100 OK\nid=41\nflag=0\nenemy=17\n"});
    // The fields go in the order id, flag, stage, floor, player, enemy, boss. The id is left at 0,
    // because the server assigns it and the call returns it: 41.
    EXPECT_EQ(PostRescue({0, 0, 3, 4, 5, 6, 1}), 41);
    EXPECT_TRUE(CollectRescue(41, kRescueFlagRescued));
    EXPECT_EQ(BTL_RescueIDtoEnemyRace(41), 17);
    const auto targets = Targets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_NE(targets[0].find("&stage=3&floor=4&player=5&enemy=6&boss=1"), std::string::npos);
    EXPECT_NE(targets[1].find("&id=41&flag=2"), std::string::npos);
    EXPECT_NE(targets[2].find("&id=41"), std::string::npos);
}

TEST_F(RescueExchangeTest, RequestGameServerAnswersNothingAfterAFailure)
{
    server.Answer("/info/Tamaro/page.html", {"100 OK\nx=1\n"});
    EXPECT_STREQ(RequestGameServer("page.html", "a=1"), "100 OK\nx=1\n");
    server.Answer("/info/Tamaro/page.html", {"", CannedReply::Delivery::Truncated});
    EXPECT_STREQ(RequestGameServer("page.html", "a=1"), "") << "never the previous reply";
    EXPECT_TRUE(log.Contains(" page.html error."));
    // A complete reply with an error code is still returned to the caller, unlike a failed
    // request, and is logged with its text. The parameters may be null.
    server.Answer("/info/Tamaro/page.html", {"300 no"});
    EXPECT_STREQ(RequestGameServer("page.html", nullptr), "300 no");
    EXPECT_TRUE(log.Contains(" page.html result error. \"300 no\""));
}

} // namespace
