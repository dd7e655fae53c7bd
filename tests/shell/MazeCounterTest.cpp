/*
 * Tests the counting of maze plays on the game server. CountMazePlay sends the counter page and
 * then the check page on the calling thread and steps the script variable MazeCounter.
 * CountMazePlayAsync steps the variable on the calling thread too, but leaves the sending of the
 * counter page to a worker. WaitMazeCounterThreads waits up to the given milliseconds and answers
 * 0 once no worker is left. Requests are read back from the canned server, failures from the log
 * and IsRequestError.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dungeon/RescueServices.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/StageFunctions.h"
#include "engine/system/Clock.h"
#include "platform/win32/Sync.h"
#include "core/Settings.h"
#include "script/ScriptConstants.h"
#include "shell/MazeCounter.h"
#include "shell/services/DungeonRescue.h"
#include "tests/support/FakeServices.h"
#include "tests/support/OnlineFixture.h"

namespace {

class MazeCounterTest : public OnlineFixture {
protected:
    void SetUp() override
    {
        OnlineFixture::SetUp();
        g_MazeRequestError = false;
        party.stage.stage = STAGE_MAZE;
        // The report carries MazePlayingID as saveid and MazeCounter as counter, so the first play
        // of a test is sent with saveid=3 and counter=7.
        script.variables = {{"MazePlayingID", 3}, {"MazeCounter", 7}, {"MazeEmptyHand", 1}};
        server.Answer("/info/Tamaro/maze/counter.html", {"100 OK\n"});
        server.Answer("/info/Tamaro/maze/check.html", {"100 OK\n"});
    }
    void TearDown() override
    {
        // Workers may still use the server and set the error flag, so they have to be done before
        // either is cleaned up.
        EXPECT_EQ(WaitMazeCounterThreads(10000), 0);
        g_MazeRequestError = false;
        OnlineFixture::TearDown();
    }

    // The page and the query after the common one.
    std::vector<std::string> Pages() const
    {
        std::vector<std::string> pages;
        for (const std::string& target : Targets()) {
            // The 8 skips "/Tamaro/" itself. Searching the last "&" keeps only the final
            // parameter: a target ending in "&saveid=3&counter=7" on the counter page becomes
            // "maze/counter.html&counter=7".
            const size_t page = target.find("/Tamaro/") + 8;
            pages.push_back(target.substr(page, target.find('?') - page) + target.substr(target.rfind('&')));
        }
        return pages;
    }

    CallLog calls;
    FakeScriptServices script{calls};
    FakeOnlinePartyServices party;
    std::shared_ptr<CRITICAL_SECTION> section = std::make_shared<CRITICAL_SECTION>();
};

TEST_F(MazeCounterTest, APlayIsReportedCheckedAndCounted)
{
    CountMazePlay();
    EXPECT_EQ(Pages(), (std::vector<std::string>{"maze/counter.html&counter=7", "maze/check.html&saveid=3"}));
    // Pages drops all but the last parameter, so the saveid of the counter page is checked on the
    // full target. The count sent is the one before the step: 7, while the variable ends at 8.
    EXPECT_NE(Targets()[0].find("&saveid=3&counter=7"), std::string::npos);
    EXPECT_EQ(script.variables["MazeCounter"], 8);
    EXPECT_FALSE(log.Contains("ランキング"));
    EXPECT_FALSE(IsRequestError());
}

TEST_F(MazeCounterTest, NothingOutsideMazeStages)
{
    // The stage just below the first maze stage, so the limit itself is tested.
    party.stage.stage = STAGE_MAZE - 1;
    CountMazePlay();
    CountMazePlayAsync(section, 1);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(script.variables["MazeCounter"], 7);
}

TEST_F(MazeCounterTest, FailuresMarkTheRequestErrorOnlyForCountedPlays)
{
    server.Answer("/info/Tamaro/maze/counter.html", {"", CannedReply::Delivery::Truncated});
    server.Answer("/info/Tamaro/maze/check.html", {"", CannedReply::Delivery::Truncated});
    // With MazeEmptyHand at 0 a failed report is logged but raises no request error; the same
    // failure with 1 raises it.
    script.variables["MazeEmptyHand"] = 0;
    CountMazePlay();
    EXPECT_FALSE(IsRequestError());
    EXPECT_TRUE(log.Contains(" maze/counter.html error."));
    EXPECT_EQ(script.variables["MazeCounter"], 8) << "counted all the same";
    script.variables["MazeEmptyHand"] = 1;
    CountMazePlay();
    EXPECT_TRUE(IsRequestError());
}

TEST_F(MazeCounterTest, AnExcludedPlayShowsTheServersWord)
{
    // A complete reply with another code is an answer, not a failed request: it is logged with the
    // saveid and counter that were sent, and no error is raised.
    server.Answer("/info/Tamaro/maze/check.html", {"210 duplicated\n"});
    CountMazePlay();
    EXPECT_TRUE(log.Contains("210 duplicated"));
    EXPECT_TRUE(log.Contains("saveid=3 counter=7"));
    EXPECT_FALSE(IsRequestError());
}

TEST_F(MazeCounterTest, WorkersOnlySendAndAreWaitedFor)
{
    CountMazePlayAsync(section, 1);
    EXPECT_EQ(script.variables["MazeCounter"], 8) << "stepped on the calling thread";
    // With 0 as the second argument the variable still goes from 8 to 9, but nothing is sent: the
    // list below has only counter=7.
    CountMazePlayAsync(section, 0);
    EXPECT_EQ(script.variables["MazeCounter"], 9);
    EXPECT_EQ(WaitMazeCounterThreads(10000), 0);
    EXPECT_EQ(Pages(), (std::vector<std::string>{"maze/counter.html&counter=7"}));

    // The worker started next hangs on this reply, so a wait of 0 ms finds it still running and
    // the long wait lasts until its request gives up.
    server.Answer("/info/Tamaro/maze/counter.html", {"", CannedReply::Delivery::Silent});
    CountMazePlayAsync(section, 1);
    const double start = GetClockSeconds();
    EXPECT_EQ(WaitMazeCounterThreads(0), 1);
    EXPECT_LT(GetClockSeconds() - start, 0.05) << "0 ms does not wait";
    EXPECT_EQ(WaitMazeCounterThreads(10000), 0) << "the stalled worker times out";
    EXPECT_TRUE(IsRequestError());
    EXPECT_FALSE(log.Contains("maze/counter.html error.")) << "workers do not report";
}

// The settings reset (the launcher writes the same settings) while workers
// wait for the section or send: each sends with the network setting and the
// account it was started under, read on this thread only.
TEST_F(MazeCounterTest, WorkersSendWithTheSettingsTheyWereStartedUnder)
{
    // 68 bytes sent slowly take about half a second, so the settings are reset while the reply is
    // still coming in.
    server.Answer("/info/Tamaro/maze/counter.html", {"100 OK\n" + std::string(61, ' '), CannedReply::Delivery::Slow});
    CountMazePlayAsync(section, 1);
    ResetSettingsToDefaults();
    EXPECT_EQ(WaitMazeCounterThreads(10000), 0);

    // Brings the online settings back after the reset. Only the base part is called, so
    // MazeCounter stays at 8 and the second report differs from the first.
    OnlineFixture::SetUp();
    // Held until the settings are reset, so that the worker cannot get past the section before
    // that and read them unchanged.
    EnterCriticalSection(section.get());
    CountMazePlayAsync(section, 1);
    ResetSettingsToDefaults();
    LeaveCriticalSection(section.get());
    EXPECT_EQ(WaitMazeCounterThreads(10000), 0);

    EXPECT_EQ(Pages(), (std::vector<std::string>{"maze/counter.html&counter=7", "maze/counter.html&counter=8"}));
    for (const std::string& target : Targets())
        EXPECT_NE(target.find("&account="), std::string::npos) << target;
    EXPECT_FALSE(IsRequestError());
}

// A maze stage released as soon as it ends, while the counter server takes
// two seconds over the report its last turn started: the worker keeps its
// share of the stage's lock until it is done, so nothing is freed under it.
TEST_F(MazeCounterTest, AStageReleasedWhileItsReportIsPostedLeavesItsLockToTheWorker)
{
    // 268 bytes in pieces of 4, 30 ms apart: about two seconds.
    server.Answer("/info/Tamaro/maze/counter.html", {"100 OK\n" + std::string(261, ' '), CannedReply::Delivery::Slow});
    InstallDungeonRescue();
    g_BtScene = new CBtScene(STAGE_MAZE);
    // A weak pointer watches the lock without owning a share; a shared one would keep it alive and
    // hide who holds it.
    const std::weak_ptr<CRITICAL_SECTION> lock = g_BtScene->countLock;
    // The stage's share is copied here, before the release below gives up the stage's own.
    GetRescueServices().CountMazePlayAsync(g_BtScene->countLock, 1);
    BTL_ReleaseStage();
    EXPECT_FALSE(lock.expired()) << "the worker still holds its share";
    const double start = GetClockSeconds();
    EXPECT_EQ(WaitMazeCounterThreads(10000), 0);
    EXPECT_GT(GetClockSeconds() - start, 1.0) << "the report was still on its way";
    EXPECT_TRUE(lock.expired()) << "the lock went with the worker";
    EXPECT_EQ(Pages(), (std::vector<std::string>{"maze/counter.html&counter=7"}));
    EXPECT_FALSE(IsRequestError());
    // The installed services are global, so they are taken out again for the tests that follow.
    SetRescueServices(nullptr);
}

} // namespace
