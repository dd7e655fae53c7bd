/*
 * Runs the rescue calls of the battle script against canned server pages and a fake party, then
 * checks which pages were asked for and what the party holds afterwards. Each test first sets the
 * party state and the server's answers, makes the BTL_ call, and reads the requests back through
 * Pages(). The login flag, the rescue setting and the party are shared with the code under test,
 * so a test that changes one of them has to put it back before its next step.
 */
#include <gtest/gtest.h>

#include "shell/Login.h"
#include "shell/RescueScript.h"
#include "core/Settings.h"
#include "tests/support/FakeServices.h"
#include "tests/support/OnlineFixture.h"

namespace {

using Tool = FakeOnlinePartyServices::Tool;

class RescueScriptTest : public OnlineFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the globals and the server answer below, which build
        // on it.
        OnlineFixture::SetUp();
        g_LoginOK = true;
        g_EnableRescue = 1;
        // The values end up in the queries: the 2 comes back as boss=2 and the 9 as player=9.
        party.stage = {3, 7, 5, 2, 9};
        server.Answer("/info/Tamaro/rescue/collect.html", {"100 OK\n"});
    }
    void TearDown() override
    {
        // The flag is a global that outlives the fixture, so it is cleared for the tests that
        // follow.
        g_LoginOK = false;
        OnlineFixture::TearDown();
    }

    // The pages asked for, each with its query after the common one.
    std::vector<std::string> Pages() const
    {
        // Shortens a target to its page and its own parameters. "/Tamaro/" is 8 characters long,
        // so the page starts right behind it, and the + 1 steps over the & of "&account=" to find
        // the next one. A target that ends in "&id=33&flag=2" after the account gives
        // "rescue/collect.html&id=33&flag=2"; one with nothing after the account gives the page
        // alone.
        std::vector<std::string> pages;
        for (const std::string& target : Targets()) {
            const size_t page = target.find("/Tamaro/") + 8;
            const size_t own = target.find('&', target.find("&account=") + 1);
            pages.push_back(target.substr(page, target.find('?') - page) +
                            (own != std::string::npos ? target.substr(own) : ""));
        }
        return pages;
    }

    // Declared before script because members are initialised in declaration order and script is
    // built from it.
    CallLog calls;
    FakeScriptServices script{calls};
    FakeOnlinePartyServices party;
};

TEST_F(RescueScriptTest, LostToolsFollowTheDifficulty)
{
    struct Case {
        const char* name;
        int difficulty;
        Tool flags;
        bool kept;
        Tool after;
    };
    // At difficulty 0 the bits 0x10 and 0x20 of the second byte, or 0x20 of the fourth, cost the
    // tool, while 0x0C is merely cleared: 0x4D becomes 0x41. Above 0 the same bits no longer cost
    // anything but are all cleared: 0xBC becomes 0x80 and 0x21 becomes 0x01. The first and third
    // bytes come through unchanged.
    const Case cases[] = {
        {"none below 0", -1, {0, 0, 0, 0}, false, {}},
        {"second byte 0x10 at 0", 0, {0, 0x10, 0, 0}, false, {}},
        {"second byte 0x20 at 0", 0, {0, 0x20, 0, 0}, false, {}},
        {"fourth byte 0x20 at 0", 0, {0, 0, 0, 0x20}, false, {}},
        {"carried flags cleared at 0", 0, {0xFF, 0x0C | 0x41, 0xFF, 0x1F}, true, {0xFF, 0x41, 0xFF, 0x1F}},
        {"all kept above 0", 1, {0, 0x3C | 0x80, 0, 0x20 | 0x01}, true, {0, 0x80, 0, 0x01}},
    };
    for (const Case& c : cases) {
        Tool flags = c.flags;
        EXPECT_EQ(KeepLostTool(flags.data(), c.difficulty), c.kept) << c.name;
        // The bytes of a tool that is not kept are left unchecked, so callers should not rely on
        // them.
        if (c.kept) {
            EXPECT_EQ(flags, c.after) << c.name;
        }
    }
}

TEST_F(RescueScriptTest, SucceedingSearchesTheFloorOnlyWhenAllowed)
{
    // An argument of 0 means the rescue has to be searched for first; the id in the answer, 33, is
    // then the one collected. The 12 further down goes straight to the collect page.
    server.Answer("/info/Tamaro/rescue/search.html", {"100 OK\nid=33\n"});
    EXPECT_TRUE(BTL_SucceedRescue(0));
    EXPECT_EQ(Pages(), (std::vector<std::string>{"rescue/search.html&stage=3&floor=3&boss=2",
                                                 "rescue/collect.html&id=33&flag=2"}));
    EXPECT_TRUE(BTL_SucceedRescue(12));
    EXPECT_EQ(Pages().back(), "rescue/collect.html&id=12&flag=2");

    // The count is taken before the two refused calls, so any request made by either of them would
    // show.
    const size_t asked = Targets().size();
    g_EnableRescue = 0;
    EXPECT_FALSE(BTL_SucceedRescue(0));
    g_EnableRescue = 1;
    g_LoginOK = false;
    EXPECT_FALSE(BTL_SucceedRescue(12));
    EXPECT_EQ(Targets().size(), asked) << "nothing asked without the setting or a login";

    g_LoginOK = true;
    // The collect page would still answer 100 here, so the false result comes from the search
    // reply alone.
    server.Answer("/info/Tamaro/rescue/search.html", {"150 none\n"});
    EXPECT_FALSE(BTL_SucceedRescue(0));
    EXPECT_EQ(Pages().back(), "rescue/search.html&stage=3&floor=3&boss=2") << "nothing to collect";
}

TEST_F(RescueScriptTest, ARequestClosesTheOpenOneAndHoldsTheBagAside)
{
    party.rescueId = 8;
    party.stage.stageValue = 1;
    // With difficulty 0 the first tool is lost through its 0x10, and the second is kept with its
    // 0x04 cleared. That is why one tool, {1, 0, 0, 0}, is expected in lostTools.
    party.bag = {{0, 0x10, 0, 0}, {1, 0x04, 0, 0}};
    script.variables["Difficulty"] = 0;
    server.Answer("/info/Tamaro/rescue/post.html", {"100 OK\nid=41\n"});
    EXPECT_TRUE(BTL_RequestRescue(17));
    // The order matters: the open rescue 8 is closed with flag=3 before the new one is posted.
    EXPECT_EQ(Pages(), (std::vector<std::string>{"rescue/collect.html&id=8&flag=3",
                                                 "rescue/post.html&stage=3&floor=3&player=9&enemy=17&boss=1"}));
    EXPECT_EQ(party.rescueId, 41);
    EXPECT_EQ(party.lostTools, (std::vector<Tool>{{1, 0, 0, 0}}));

    server.Answer("/info/Tamaro/rescue/post.html", {"200 busy\n"});
    // With an empty bag, a refused request that still rebuilt lostTools would leave it empty, and
    // the size check below would catch it.
    party.bag.clear();
    EXPECT_FALSE(BTL_RequestRescue(17));
    EXPECT_EQ(party.rescueId, 41) << "a refused request changes nothing";
    EXPECT_EQ(party.lostTools.size(), 1u);
}

TEST_F(RescueScriptTest, CollectingHandsTheLostToolsBack)
{
    party.rescueId = 41;
    party.lostTools = {{1, 0, 0, 0}};
    // The flag in the answer decides: 2 counts as rescued, 1 does not, although both replies are
    // 100 and carry the same id.
    server.Answer("/info/Tamaro/rescue/query.html", {"100 OK\nid=41\nflag=2\n"});
    EXPECT_TRUE(BTL_IsSucceedRescue());
    server.Answer("/info/Tamaro/rescue/query.html", {"100 OK\nid=41\nflag=1\n"});
    EXPECT_FALSE(BTL_IsSucceedRescue());

    // Collecting closes the request on the server, resets the id to 0 and moves the held tools
    // over to recoveredTools.
    EXPECT_TRUE(BTL_CollectRescue());
    EXPECT_EQ(Pages().back(), "rescue/collect.html&id=41&flag=3");
    EXPECT_EQ(BTL_GetRescueID(), 0);
    EXPECT_TRUE(party.lostTools.empty());
    EXPECT_EQ(party.recoveredTools, (std::vector<Tool>{{1, 0, 0, 0}}));

    // The id is 0 by now, so the question is answered without a request to the server.
    const size_t asked = Targets().size();
    EXPECT_FALSE(BTL_IsSucceedRescue()) << "no request";
    EXPECT_EQ(Targets().size(), asked);
}

} // namespace
