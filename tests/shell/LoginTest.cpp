/*
 * Tests the login request against a canned server. StartLogin runs it on a worker that
 * WaitForLogin waits for, while LoginThread called directly runs it on the calling thread. A
 * complete reply with code 100 sets g_LoginOK, and its name=value lines go to g_LoginParams, which
 * scripts read through _GetLoginParam. Both are globals, so the fixture clears them before and
 * after each test.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/system/Clock.h"
#include "platform/win32/Sync.h"
#include "shell/Login.h"
#include "shell/OnlineShutdown.h"
#include "core/InfoServer.h"
#include "core/Settings.h"
#include "tests/support/OnlineFixture.h"

namespace {

class LoginTest : public OnlineFixture {
protected:
    void SetUp() override
    {
        OnlineFixture::SetUp();
        g_LoginParams.clear();
        g_LoginOK = false;
    }
    void TearDown() override
    {
        g_LoginParams.clear();
        g_LoginOK = false;
        OnlineFixture::TearDown();
    }
};

TEST_F(LoginTest, ASuccessfulReplyKeepsItsPairsForScripts)
{
    server.Answer("/info/login.html", {"100 welcome\r\nnickname=tama\r\nrank=3\r\nitem=a\r\nitem=b\r\n"});
    ASSERT_TRUE(StartLogin(nullptr));
    ASSERT_TRUE(WaitForLogin(5000));
    EXPECT_TRUE(g_LoginOK);
    EXPECT_TRUE(IsLogin());
    // Names are found without regard to case. A null name asks for the next value of the name
    // looked up last: nickname has one value, so null follows at once, while item gives "a", then
    // "b", then null.
    EXPECT_STREQ(_GetLoginParam("NICKNAME"), "tama");
    EXPECT_EQ(_GetLoginParam(nullptr), nullptr);
    EXPECT_STREQ(_GetLoginParam("item"), "a");
    EXPECT_STREQ(_GetLoginParam(nullptr), "b");
    EXPECT_EQ(_GetLoginParam(nullptr), nullptr);
    EXPECT_STREQ(GetLoginNickname(), "tama");
    g_ConnectNetwork = 0;
    EXPECT_FALSE(IsLogin()) << "the network setting has the last word";
}

// The worker sends the account as it was when it started and replaces the
// pairs under a lock; while it runs scripts get no pairs (no pointer into
// pairs being replaced), afterwards copies of the new ones.
TEST_F(LoginTest, WhileALoginRunsScriptsGetNothingAndTheAccountIsTheWorkersOwn)
{
    g_LoginParams = {{"nickname", "before"}};
    // Built before the start and kept, because the account block is overwritten while the worker
    // runs and would then give another query.
    const std::string sent = BuildUpdateQuery();
    server.Answer("/info/login.html", {"100 welcome\r\nnickname=after\r\n", CannedReply::Delivery::Slow});
    ASSERT_TRUE(StartLogin(nullptr));
    const std::vector<BYTE> stored = g_AccountBlock;
    g_AccountBlock.assign(stored.size(), 'x'); // the player edits the account meanwhile
    // The worker may end between the wait and the reads: a read may then
    // give the new pairs, never the old ones.
    auto nothingOrNew = [](const char* value) { return value == nullptr || std::string(value) == "after"; };
    bool sawNothingOld = true;
    // A wait of 0 ms only asks whether the worker is done; the slow reply keeps it busy for a
    // number of rounds.
    while (!WaitForLogin(0)) {
        sawNothingOld = sawNothingOld && nothingOrNew(_GetLoginParam("nickname")) && nothingOrNew(GetLoginNickname());
        Sleep(1);
    }
    EXPECT_TRUE(sawNothingOld);
    g_AccountBlock = stored;
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_NE(server.Requests()[0].target.find(sent), std::string::npos) << "the account of the start";
    EXPECT_STREQ(_GetLoginParam("NICKNAME"), "after");
    EXPECT_STREQ(GetLoginNickname(), "after");
}

TEST_F(LoginTest, OtherRepliesAndFailuresDoNotLogIn)
{
    // The number of pairs is what g_LoginParams must hold after the reply.
    struct Case {
        CannedReply reply;
        size_t pairs;
    };
    // A complete reply keeps its pairs even when its code refuses the login. A truncated one
    // counts for nothing, although it begins with "100 OK".
    const Case cases[] = {
        {{"201 wrong password\nreason=1\n"}, 1},
        {{""}, 0},
        {{"100 OK\n", CannedReply::Delivery::Truncated}, 0},
        {{"", CannedReply::Delivery::Silent}, 0},
    };
    for (const Case& c : cases) {
        // Without this the pair left by the first case would be counted in the next ones.
        g_LoginParams.clear();
        server.Answer("/info/login.html", c.reply);
        LoginThread(nullptr);
        EXPECT_FALSE(g_LoginOK);
        EXPECT_EQ(g_LoginParams.size(), c.pairs);
    }
}

TEST_F(LoginTest, ExitDoesNotWaitForAServerThatNeverAnswers)
{
    // With network timeouts of a minute, a quick end can only come from StopOnlineWorkers breaking
    // off the request, not from the request giving up.
    ShortNetTimeouts patient(60000);
    server.Answer("/info/login.html", {"", CannedReply::Delivery::Silent});
    ASSERT_TRUE(StartLogin(nullptr));
    // Gives the worker time to get its request under way, so that the stop meets it waiting for
    // the reply.
    Sleep(100);
    const double start = GetClockSeconds();
    EXPECT_TRUE(StopOnlineWorkers(2000));
    EXPECT_LT(GetClockSeconds() - start, 1.0);
    EXPECT_FALSE(g_LoginOK);
    server.Answer("/info/login.html", {"100 OK\n"});
    LoginThread(nullptr);
    EXPECT_TRUE(g_LoginOK) << "requests run again once the workers are gone";
}

} // namespace
