/*
 * Runs FrameTick against fake services and checks the time step it hands to the game and the order
 * of its calls. The host, script and dungeon fakes write into one shared log, so a test can
 * compare a whole frame across them. Time comes from a manual clock that stands still until a test
 * advances it, and script.onAdvUpdate records each step. Tests call StartFrames first when they
 * need a measured step, because the first frame has no earlier one to measure from.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "engine/system/Clock.h"
#include "shell/FrameTick.h"
#include "core/GameMode.h"
#include "tests/support/FakeServices.h"

namespace {

class FrameTickTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetFrameGlobals();
        g_GameMode = MODE_ADV;
        UseManualClock(100.0);
        script.onAdvUpdate = [this](double step) { advSteps.push_back(step); };
    }
    void TearDown() override
    {
        UseRealClock();
        ResetFrameGlobals();
    }

    // Runs the first frame so that the next one measures a real step.
    void StartFrames()
    {
        FrameTick(1);
        calls.clear();
        advSteps.clear();
    }

    // Returns the step given to the story update, or -1 if that update did not run, which keeps a
    // skipped frame apart from one with a step of 0. It is also -1 when a test has replaced
    // script.onAdvUpdate, as nothing is recorded then. A flag of 0 asks for a repaint.
    double StepAfter(double elapsed, int flag = 1)
    {
        AdvanceManualClock(elapsed);
        advSteps.clear();
        FrameTick(flag);
        return advSteps.empty() ? -1.0 : advSteps.front();
    }

    // Declared before the fakes because they are built with it, and members are constructed in the
    // order of their declaration.
    CallLog calls;
    FakeFrameHost host{calls};
    FakeScriptServices script{calls};
    FakeDungeonMode dungeon{calls};
    std::vector<double> advSteps;
};

TEST_F(FrameTickTest, FirstFrameFromTheLoopHasTheSmallestPositiveStep)
{
    FrameTick(1);
    ASSERT_EQ(advSteps.size(), 1u);
    EXPECT_EQ(advSteps[0], DBL_MIN);
    EXPECT_EQ(advSteps[0], 2.2250738585072014e-308);
}

TEST_F(FrameTickTest, StepIsClampedToTheFrameRateLimits)
{
    // The step is kept between 1/990 s and 1/15 s: 0.0005 s is raised to about 0.00101 and 0.5 s
    // is cut to about 0.0667. No elapsed time at all is a case of its own and gives DBL_MIN, not
    // the lower limit. The limits are floats, hence the casts.
    const struct {
        double elapsed;
        double expected;
    } cases[] = {
        {1.0 / 60.0, 1.0 / 60.0},
        {0.5, static_cast<double>(1.0f / 15.0f)}, // a stall advances the game by 1/15 s at most
        {static_cast<double>(1.0f / 15.0f), static_cast<double>(1.0f / 15.0f)},
        {0.0005, static_cast<double>(1.0f / 990.0f)},
        {0.0, DBL_MIN},
    };
    StartFrames();
    for (const auto& c : cases) {
        // The manual clock adds doubles, so a measured step is not exact.
        const double step = StepAfter(c.elapsed);
        if (c.expected == DBL_MIN)
            EXPECT_EQ(step, DBL_MIN);
        else
            EXPECT_NEAR(step, c.expected, 1e-9) << "elapsed " << c.elapsed;
    }
}

TEST_F(FrameTickTest, RepaintHasZeroStepAndPollsNothing)
{
    StartFrames();
    EXPECT_EQ(StepAfter(0.02, 0), 0.0);
    for (const auto& call : calls)
        EXPECT_NE(call.rfind("PollInput", 0), 0u) << call;
    // The repaint has used up its own 0.02 s. Had it left the time for the next frame, the step
    // would be 0.04, which is below the upper limit and would show.
    EXPECT_NEAR(StepAfter(0.02, 1), 0.02, 1e-9);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "PollInput(7)"), calls.end());
}

TEST_F(FrameTickTest, DialogModeAndSuspendedFramesGetZeroStep)
{
    StartFrames();
    g_DialogMode = 1;
    // A result of 0 rather than -1 means the update still runs; the frame is not skipped, time
    // just stands still.
    EXPECT_EQ(StepAfter(0.02), 0.0);
    g_DialogMode = 0;
    g_FramesSuspended = 1;
    EXPECT_EQ(StepAfter(0.02), 0.0);
}

TEST_F(FrameTickTest, SingleStepRunsOneThirtiethAndSuspends)
{
    StartFrames();
    g_StepOneFrame = 1;
    // The elapsed 0.001 s is ignored in favour of a fixed 1/30 s. The request clears itself and
    // suspends the frames, so one request moves the game by exactly one step.
    EXPECT_DOUBLE_EQ(StepAfter(0.001), static_cast<double>(1.0f / 30.0f));
    EXPECT_EQ(g_StepOneFrame, 0);
    EXPECT_EQ(g_FramesSuspended, 1);
}

TEST_F(FrameTickTest, ModeChangedByAnUpdateRunsTheNewModeWithZeroStep)
{
    StartFrames();
    script.onAdvUpdate = [](double) { g_GameMode = MODE_BATTLE; };
    AdvanceManualClock(0.02);
    FrameTick(1);
    // The story update has already spent the 0.02 s, so the battle update gets 0 and the time is
    // not counted twice. AdvDraw is absent because the mode that was left is no longer drawn.
    const CallLog expected = {"PollInput(7)", "BeginScene", "AdvUpdate(0.020000)", "UpdateBattleMode(0)",
                              "DrawBattleMode", "EndScene", "Present"};
    EXPECT_EQ(calls, expected);
}

TEST_F(FrameTickTest, ModesThatKeepSwitchingStillFinishTheFrame)
{
    StartFrames();
    // Each update switches to the other mode, so a loop that waited for the mode to settle would
    // never end. FrameTick has to give up after some number of switches and still present.
    script.onAdvUpdate = [](double) { g_GameMode = MODE_BATTLE; };
    dungeon.onUpdate = [](double) { g_GameMode = MODE_ADV; };
    FrameTick(1);
    EXPECT_EQ(calls.back(), "Present");
}

TEST_F(FrameTickTest, DrawSwitchingToStoryScenesCapturesTheFrame)
{
    g_GameMode = MODE_BATTLE;
    StartFrames();
    // Made after StartFrames, so the first battle frame leaves the mode alone and the switch
    // during drawing falls into the frame under test.
    struct SwitchingDungeon : FakeDungeonMode {
        using FakeDungeonMode::FakeDungeonMode;
        void DrawBattleMode() override { g_GameMode = MODE_ADV; }
    } switching{calls};
    FrameTick(1);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "CaptureLayer"), calls.end());
}

TEST_F(FrameTickTest, ModelsStandStillAndUndrawnUnderTheSystemMenus)
{
    // Mode 0 draws its dimmed copy of the game's frame; a model drawn over
    // it would show at full colour and keep moving behind the menu.
    StartFrames();
    const struct {
        int mode;
        int switchTo; // the mode the frame's update switches to, or -1
        bool updated;
        bool drawn;
    } cases[] = {
        {MODE_ADV, -1, true, true},
        {MODE_SYSTEMMENU, -1, false, false},
        {MODE_BATTLE, -1, true, true},
        {MODE_ADV, MODE_SYSTEMMENU, true, false}, // a menu opened during the frame
    };
    for (const auto& c : cases) {
        g_GameMode = c.mode;
        script.onAdvUpdate = [&c](double) {
            if (c.switchTo >= 0)
                g_GameMode = c.switchTo;
        };
        host.modelSteps.clear();
        host.modelDraws = 0;
        StepAfter(0.02);
        EXPECT_EQ(host.modelSteps.size(), c.updated ? 1u : 0u) << c.mode << " to " << c.switchTo;
        EXPECT_EQ(host.modelDraws, c.drawn ? 1 : 0) << c.mode << " to " << c.switchTo;
    }
}

TEST_F(FrameTickTest, EmptyScriptStackClearsToBlackInsteadOfDrawing)
{
    StartFrames();
    script.stackEmpty = true;
    FrameTick(1);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Clear"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "AdvDraw"), calls.end());
}

TEST_F(FrameTickTest, DeviceStates)
{
    const struct {
        HRESULT level;
        bool resetRequest;
        bool resetSucceeds;
        CallLog expected;
    } cases[] = {
        {D3DERR_DEVICELOST, false, true, {}},
        {D3DERR_DEVICENOTRESET, false, false, {"ResetDevice"}},
        {D3DERR_DEVICENOTRESET, false, true, {"ResetDevice", "PollInput(7)", "BeginScene", "AdvUpdate(0.020000)", "AdvDraw", "EndScene", "Present"}},
        {S_OK, true, true, {"ResetDevice", "PollInput(7)", "BeginScene", "AdvUpdate(0.020000)", "AdvDraw", "EndScene", "Present"}},
    };
    for (const auto& c : cases) {
        // From the second case on, this frame still runs with the device state of the case before.
        // In the third case the clock has moved 0.06 s since the last full frame, yet the expected
        // step is 0.02: time that passes while frames are turned away is not made up later.
        StartFrames();
        host.cooperativeLevel = c.level;
        host.resetSucceeds = c.resetSucceeds;
        g_DeviceResetRequest = c.resetRequest;
        AdvanceManualClock(0.02);
        FrameTick(1);
        EXPECT_EQ(calls, c.expected) << "level " << std::hex << c.level;
        // A failed reset and a lost device are left out, as neither has carried out a reset that
        // could clear the request.
        if (c.resetSucceeds && c.level != D3DERR_DEVICELOST) {
            EXPECT_EQ(g_DeviceResetRequest, 0);
        }
    }
}

TEST_F(FrameTickTest, MovieStartedDuringTheFrameEndsItWithoutPresenting)
{
    StartFrames();
    script.onAdvUpdate = [this](double) { host.moviePlaying = true; };
    FrameTick(1);
    // The scene was begun before the update started the movie, so it must still be closed, but the
    // frame is not shown.
    EXPECT_EQ(calls.back(), "EndScene");
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "Present"), calls.end());

    calls.clear();
    FrameTick(1); // while it plays, no frame runs at all
    EXPECT_TRUE(calls.empty());
}

TEST_F(FrameTickTest, NoDeviceMeansNoFrame)
{
    host.canDraw = false;
    FrameTick(1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(FrameTickTest, DriverErrorOnPresentResetsTheDevice)
{
    StartFrames();
    host.presentResult = D3DERR_DRIVERINTERNALERROR;
    FrameTick(1);
    // The reset follows within the same frame, straight after the failed present, without waiting
    // for the next tick.
    EXPECT_EQ(calls.back(), "ResetDevice");
}

TEST_F(FrameTickTest, FrameRateCountsFramesPerPeriod)
{
    // Frames run at 0, 1/60 and so on up to 60/60 s, which makes 61, and the one at about 1 s does
    // not yet close the period. The frame at 61/60 s does: it publishes 61 frames over 61/60 s, a
    // rate of 60, and is itself counted as the first of the new period.
    for (int i = 0; i < 61; ++i) {
        FrameTick(1);
        AdvanceManualClock(1.0 / 60.0);
    }
    FrameTick(1);
    EXPECT_EQ(g_FpsShownFrames, 61);
    EXPECT_NEAR(g_FpsPeriod, 61.0 / 60.0, 1e-9);
    EXPECT_EQ(g_FpsFrames, 1);
}

} // namespace
