/*
 * Steps the story mode's frame update and checks how a waiting page ends: by its time, by a key,
 * by skipping, by auto mode or through the cancel label. _page starts the wait by setting
 * g_WaitingForPlayer and, for a timed or auto page, g_WaitMs; Frame then counts that down and
 * handles the keys. A dismissed page leaves g_MessageLineCount at -1. The last tests leave the
 * story and restart it through the start script. Since the state is global, tests that run scripts
 * clear the cancel labels and mode stack themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/dinput/DInput.h"
#include "platform/win32/Keyboard.h"
#include "script/ScriptRunner.h"
#include "script/VariableStore.h"
#include "script/story/MessageText.h"
#include "script/story/MessageWindowState.h"
#include "script/story/PageControl.h"
#include "script/story/StoryScene.h"
#include "core/GameMode.h"
#include "core/Settings.h"
#include "tests/script/story/StoryFixture.h"

namespace {

using AdvUpdateTest = StoryFixture;

// Milliseconds are cut, not rounded: 16.6 becomes 16. A tiny positive step still gives 1, so that
// time never stands still on very fast frames, and a step too large for 32 bits stops at the
// maximum.
TEST(FrameMillisecondsTest, TruncatesAndKeepsAnyStepAboveZero)
{
    const struct {
        double dt;
        uint32_t ms;
    } cases[] = {
        {0.0, 0},
        {-0.5, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {1e-9, 1},
        {0.0166, 16},
        {2.5, 2500},
        {1e12, 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameMilliseconds(c.dt), c.ms) << c.dt;
}

TEST(SecondsToMillisecondsTest, SaturatesAndGivesZeroForNaN)
{
    EXPECT_EQ(SecondsToMilliseconds(std::nan("")), 0u);
    EXPECT_EQ(SecondsToMilliseconds(-3.0), 0u);
    EXPECT_EQ(SecondsToMilliseconds(std::numeric_limits<double>::infinity()), 0xFFFFFFFFu);
    // 4294967295.5 ms is cut to the largest 32-bit value, just short of overflowing.
    EXPECT_EQ(SecondsToMilliseconds(4294967.2955), 0xFFFFFFFFu);
    EXPECT_EQ(SecondsToMilliseconds(0.0019), 1u);
}

TEST_F(AdvUpdateTest, AZeroStepCountsNothingDown)
{
    g_WaitMs = 100;
    g_CurtainTime = 0.0;
    Frame(0.0);
    EXPECT_EQ(g_WaitMs, 100u);
    // 0.04 s is 40 ms, so 60 of the 100 remain.
    Frame(0.04);
    EXPECT_EQ(g_WaitMs, 60u);
}

TEST_F(AdvUpdateTest, ATimedPageEndsByItselfAfterItsWait)
{
    g_MessageLineCount = 2;
    _page(1, 2.5, false);
    EXPECT_EQ(g_WaitMs, 2500u);
    // 24 frames of 100 ms leave 100 of the 2500 ms, so the page still waits; the 25th frame uses
    // them up.
    for (int frame = 0; frame < 24; ++frame)
        Frame(0.1);
    EXPECT_EQ(g_WaitingForPlayer, 1);
    Frame(0.1);
    EXPECT_EQ(g_WaitingForPlayer, 0);
    EXPECT_EQ(g_MessageLineCount, -1);
}

TEST_F(AdvUpdateTest, HeldCtrlSkipsUnlessTheScriptHoldsSkippingBack)
{
    platform::SetKeyHeld(VK_CONTROL, true);
    Frame(0.016);
    // Ctrl skips only while held: it sets g_SkipRunning and leaves the lasting g_SkipMode off.
    EXPECT_EQ(g_SkipMode, 0);
    EXPECT_EQ(g_SkipRunning, 1);

    // Ctrl is still down here; g_SkipHeld alone stops the skipping.
    g_SkipHeld = 1;
    Frame(0.016);
    EXPECT_EQ(g_SkipRunning, 0);

    g_SkipHeld = 0;
    platform::SetKeyHeld(VK_CONTROL, false);
    Frame(0.016);
    EXPECT_EQ(g_SkipRunning, 0);
}

TEST_F(AdvUpdateTest, SkippingDismissesAWaitingPage)
{
    g_MessageLineCount = 1;
    // A negative time means no time limit, so only the player, skip or auto mode ends the page.
    _page(1, -1.0, false);
    g_SkipMode = 1;
    Frame(0.016); // skip starts: the frame is busy
    Frame(0.016);
    EXPECT_EQ(g_WaitingForPlayer, 0);
    EXPECT_EQ(g_MessageLineCount, -1);
}

TEST_F(AdvUpdateTest, AnAdvanceOnAHiddenPageShowsItAndTheNextDismissesIt)
{
    g_MessageLineCount = 2;
    _page(1, -1.0, false);
    g_MessageShown = 0;
    Press(DIK_RETURN);
    Frame(0.016);
    EXPECT_EQ(g_MessageShown, 1);
    EXPECT_EQ(g_WaitingForPlayer, 1);

    // The key must be seen released for one frame, or the second Return would not count as a new
    // press.
    Release(DIK_RETURN);
    Frame(0.016);
    Press(DIK_RETURN);
    Frame(0.016);
    EXPECT_EQ(g_WaitingForPlayer, 0);
    EXPECT_EQ(g_MessageLineCount, -1);
    // The first advance only brought the text back; the one that dismisses the page also hides the
    // window.
    EXPECT_EQ(g_MessageShown, 0);
}

TEST_F(AdvUpdateTest, SpaceHidesAndShowsAWaitingPageAndStopsAuto)
{
    g_MessageLineCount = 1;
    _page(1, -1.0, false);
    g_AutoMode = 1;
    Press(DIK_SPACE);
    Frame(0.016);
    EXPECT_EQ(g_MessageShown, 0);
    EXPECT_EQ(g_AutoMode, 0);
    Release(DIK_SPACE);
    Frame(0.016);
    Press(DIK_SPACE);
    Frame(0.016);
    EXPECT_EQ(g_MessageShown, 1);
    // Hiding and showing leave the wait untouched; Space never dismisses the page.
    EXPECT_EQ(g_WaitingForPlayer, 1);
}

TEST_F(AdvUpdateTest, AutoModeGoesOnTheIntervalAfterTheVoiceEnds)
{
    g_MsgAutoInterval = 1000;
    g_AutoMode = 1;
    // The voice plays before _page is called, so the page takes g_MsgAutoInterval as its wait.
    voice.playing = true;
    g_MessageLineCount = 1;
    _page(1, -1.0, false);
    EXPECT_EQ(g_WaitMs, 1000u);
    for (int frame = 0; frame < 50; ++frame)
        Frame(0.1);
    EXPECT_EQ(g_WaitingForPlayer, 1) << "nothing counts while the voice plays";

    voice.playing = false;
    // Nine frames count at most 900 of the 1000 ms, so the page must still stand; the two frames
    // after them carry it past the interval.
    for (int frame = 0; frame < 9; ++frame)
        Frame(0.1);
    EXPECT_EQ(g_WaitingForPlayer, 1);
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(g_WaitingForPlayer, 0);
}

TEST_F(AdvUpdateTest, AnUnvoicedAutoPageStandsForItsAutoWait)
{
    g_AutoMode = 1;
    g_PageAutoWait = 300;
    g_MessageLineCount = 1;
    _page(1, -1.0, false);
    // With no voice the page's own g_PageAutoWait is used instead of the interval.
    EXPECT_EQ(g_WaitMs, 300u);
}

TEST_F(AdvUpdateTest, TheCancelLabelFailsWithoutAManager)
{
    g_CancelLabels = {"back"};
    g_WaitingForPlayer = 1;
    Press(DIK_ESCAPE);
    Frame(0.016);
    // Without a manager the jump can't be made: another sound is played than for a successful
    // cancel, and the page goes on waiting.
    EXPECT_EQ(sounds, std::vector<std::string>({"se003"}));
    EXPECT_EQ(g_WaitingForPlayer, 1);
    g_CancelLabels.clear();
}

TEST_F(AdvUpdateTest, TheCancelLabelJumpsWhileThePageWaits)
{
    WriteScript("_global", "function reload() end");
    WriteScript("scene", "function _scene_jump_(label) SetVar('at_' .. label, 1) end\n"
                         "function _scene_loop_(label) end\n"
                         "function _scene_exist_(label) return true end\n");
    ASSERT_EQ(RunScriptAtLabel("script\\scene.scb", "top", 1), 1);
    ASSERT_FALSE(g_CancelLabels.empty());
    // Running the script has added a cancel label for its frame; this names the label that Escape
    // will jump to.
    g_CancelLabels.back() = "back";
    g_WaitingForPlayer = 1;
    Press(DIK_ESCAPE);
    Frame(0.016);
    EXPECT_EQ(sounds, std::vector<std::string>({"se002"}));
    // The script's jump function builds this name from the label, so it proves that "back" was
    // entered.
    EXPECT_EQ(GetVar("at_back"), 1);
    EXPECT_EQ(g_WaitingForPlayer, 0);
    ReleaseScript();
    g_CancelLabels.clear();
    g_ModeStack.clear();
}

TEST_F(AdvUpdateTest, ResetLeavesTheStoryAndRestartRunsTheStartScript)
{
    WriteScript("_global", "function reload() end");
    // Stores 1 only when entered at 'restart', so starting at any other label would fail the
    // check.
    WriteScript("start", "function _start_jump_(label) SetVar('restarted', label == 'restart' and 1 or 0) end\n"
                         "function _start_loop_(label) end\n"
                         "function _start_exist_(label) return true end\n");
    g_WaitingForPlayer = 1;
    g_SkipMode = 1;
    g_BackgroundColor = 0xFF102030;
    ResetAdv();
    EXPECT_EQ(g_GameMode, MODE_NONE);
    EXPECT_EQ(g_WaitingForPlayer, 0);
    EXPECT_EQ(g_SkipMode, 0);
    // The colour goes back to opaque black.
    EXPECT_EQ(g_BackgroundColor, 0xFF000000u);
    EXPECT_NE(g_ScriptManager, nullptr);

    EXPECT_TRUE(RestartAdv());
    EXPECT_EQ(GetVar("restarted"), 1);
    EXPECT_EQ(g_GameMode, MODE_ADV);
    ReleaseScript();
    g_CancelLabels.clear();
    g_ModeStack.clear();
}

TEST_F(AdvUpdateTest, ARestartRequestEndsTheFrameWithARestart)
{
    WriteScript("_global", "function reload() end");
    WriteScript("start", "function _start_jump_(label) SetVar('restarted', 1) end\n"
                         "function _start_loop_(label) end\n"
                         "function _start_exist_(label) return true end\n");
    g_RestartRequested = 1;
    Frame(0.016);
    // The request is cleared as it is served, so the next frame does not restart again.
    EXPECT_EQ(g_RestartRequested, 0);
    EXPECT_EQ(GetVar("restarted"), 1);
    ReleaseScript();
    g_CancelLabels.clear();
    g_ModeStack.clear();
}

} // namespace
