/*
 * Checks the parts around the message text: window geometry, curtain bars, the step clock, key and
 * pad input, the window buttons and the indicator. The first three are mostly plain calculations
 * with worked numbers. The widget tests put FakeSprite objects in the global button and indicator
 * slots, set input states by hand, call MessageWindowInput or the indicator functions, and then
 * look at the recorded animations, sounds and globals. What counts as a new press or a release
 * depends on the current and the previous input state together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dinput/DInput.h"
#include "script/story/Backlog.h"
#include "script/story/CurtainBars.h"
#include "script/story/MessageGeometry.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StepClock.h"
#include "script/story/StoryInput.h"
#include "script/story/WindowWidgets.h"
#include "core/CursorState.h"
#include "core/ScreenLayout.h"
#include "tests/script/story/StoryFixture.h"

namespace {

// Records what the window plays; an animation "ends" when the test says so.
class FakeSprite final : public WidgetSprite {
public:
    void Play(const char* animation, uint32_t flags) override
    {
        current = animation;
        // Recorded as name and flags, so "AUTO_OVER/8" checks both at once.
        played.push_back(std::string(animation) + "/" + std::to_string(flags));
        // Cleared last because End passes the text of next itself as the animation; clearing it
        // earlier would wipe the name before it is recorded.
        next.clear();
    }
    void PlayAfter(const char* animation, uint32_t flags) override
    {
        next = animation;
        nextFlags = flags;
    }
    // Null stands for a sprite that has not played anything yet.
    const char* CurrentAnimation() override { return current.empty() ? nullptr : current.c_str(); }
    uint32_t& Flags() override { return flags; }
    RECT Bounds() override { return bounds; }
    void Draw() override {}
    void End()
    {
        if (!next.empty())
            Play(next.c_str(), nextFlags);
    }

    std::string current;
    std::string next;
    uint32_t nextFlags = 0;
    std::vector<std::string> played;
    uint32_t flags = kSpriteVisible;
    RECT bounds{};
};

TEST(MessageGeometryTest, LinesUseTheFloatSpacing)
{
    EXPECT_EQ(kLineSpacing, 1.399999976158142);
    // 35 * 1.399999976158142 is just under 49 and is cut to 48; a spacing of exactly 1.4 would
    // give 49.
    EXPECT_EQ(MakeMessageGeometry(32, 1.6, RECT{0, 0, 1280, 960}).lineHeight, 48); // F = 35
}

TEST(MessageGeometryTest, PlacesTheWindowForEachScreen)
{
    const struct {
        int width, height;
        int nameX, textTop, nameRow, planeTop, lineHeight;
        // The indicator sits 56 * scale left of the layout's right edge and 28 * scale above its
        // bottom. At 1280 x 720 the edge is 1120 and the scale 1.2, which gives 1052.8 and 686.4.
        double indicatorX, indicatorY;
    } cases[] = {
        {800, 600, 58, 465, 446, 446, 30, 744.0, 572.0},
        {1280, 720, 70, 558, 535, 535, 36, 1120 - 56 * 1.2, 720 - 28 * 1.2},
    };
    for (const auto& c : cases) {
        const ScreenLayout layout = ComputeScreenLayout(c.width, c.height);
        const MessageGeometry g = MakeMessageGeometry(layout.baseFontSize, layout.scale, layout.rect);
        EXPECT_EQ(g.nameX, c.nameX) << c.width;
        EXPECT_EQ(g.textTop, c.textTop) << c.width;
        EXPECT_EQ(g.nameRow, c.nameRow) << c.width;
        EXPECT_EQ(g.planeTop, c.planeTop) << c.width;
        EXPECT_EQ(g.lineHeight, c.lineHeight) << c.width;
        EXPECT_DOUBLE_EQ(g.indicatorX, c.indicatorX) << c.width;
        EXPECT_DOUBLE_EQ(g.indicatorY, c.indicatorY) << c.width;
    }
}

TEST(CurtainTest, BarsCoverTheMarginsAndStayInRange)
{
    const RECT wide{160, 0, 1120, 720};
    // With true the alpha falls from 255 at time 0 to 0 at half a second, with false it rises. At
    // 0.25 it is 127.5, cut to 0x7F.
    const Curtain half = ComputeCurtain(0.25, true, wide, 1280, 720);
    ASSERT_EQ(half.count, 2);
    EXPECT_EQ(half.color, 0x7F000000u);
    EXPECT_FLOAT_EQ(half.bars[0].rect[2], 160.0f);
    EXPECT_FLOAT_EQ(half.bars[1].rect[0], 1120.0f);

    EXPECT_EQ(ComputeCurtain(0.0, false, wide, 1280, 720).count, 0);
    EXPECT_EQ(ComputeCurtain(0.0, true, wide, 1280, 720).color, 0xFF000000u) << "a closed curtain stays";
    EXPECT_EQ(ComputeCurtain(0.3, false, RECT{0, 0, 800, 600}, 800, 600).count, 0) << "no margins";

    const Curtain tall = ComputeCurtain(0.4, false, RECT{0, 60, 800, 660}, 800, 720);
    ASSERT_EQ(tall.count, 2);
    EXPECT_FLOAT_EQ(tall.bars[0].rect[3], 60.0f);
    // Beyond half a second the factor stays within 0..1: no wrapped alpha.
    EXPECT_EQ(ComputeCurtain(2.0, true, wide, 1280, 720).color, 0x00000000u);
    EXPECT_EQ(ComputeCurtain(2.0, false, wide, 1280, 720).color, 0xFF000000u);
}

TEST(StepClockTest, StartsAtZeroAndEases)
{
    // Skipping is a global that ends a clock at once, and this test has no fixture to reset it, so
    // it is cleared before and after.
    g_SkipRunning = 0;
    StepClock clock{2.0, 0};
    EXPECT_EQ(clock.Advance(0.0), 0.0);
    EXPECT_EQ(clock.Advance(0.5), 0.0) << "the first tick only starts";
    // One second of the two gives 0.5; the 5 seconds that follow overshoot and are held at 1.0.
    EXPECT_DOUBLE_EQ(clock.Advance(1.0), 0.5);
    EXPECT_EQ(clock.Advance(5.0), 1.0);

    StepClock slowing{2.0, 1};
    // The first call starts the clock, so the next one stands at half time: ease 1 lags behind the
    // linear 1/2 with 1/3, ease -1 runs ahead with 2/3.
    slowing.Advance(0.1);
    EXPECT_NEAR(slowing.Advance(1.0), 1.0 / 3, 1e-12) << "starts slowly";
    StepClock speeding{2.0, -1};
    speeding.Advance(0.1);
    EXPECT_NEAR(speeding.Advance(1.0), 2.0 / 3, 1e-12) << "ends slowly";

    // Without a positive duration even the first tick is finished, so nothing waits for a start.
    EXPECT_EQ(StepClock{}.Advance(0.1), 1.0) << "no duration";
    EXPECT_EQ((StepClock{2.0, 0}.Advance(-1.0)), 1.0);
    g_SkipRunning = 1;
    EXPECT_EQ((StepClock{2.0, 0}.Advance(0.1)), 1.0);
    g_SkipRunning = 0;
}

using StoryInputTest = StoryFixture;

TEST_F(StoryInputTest, RepeatTimerFiresAtOnceThenAfterTheDelayThenPerInterval)
{
    input.keyRepeatDelay = 0.5;
    input.keyRepeatInterval = 0.25;
    RepeatTimer timer;
    std::vector<int> fired;
    for (int frame = 0; frame < 9; ++frame)
        fired.push_back(timer.Update(0.125, 7));
    // The delay of 0.5 is four frames of 0.125 and the interval of 0.25 is two, hence frames 0, 4,
    // 6 and 8. These fractions are exact in binary, so no rounding moves a frame.
    EXPECT_EQ(fired, std::vector<int>({7, 0, 0, 0, 7, 0, 7, 0, 7}));
    EXPECT_EQ(timer.Update(0.125, 8), 8) << "a new code fires at once";
    EXPECT_EQ(timer.Update(0.125, 0), 0);
}

TEST_F(StoryInputTest, KeyPressesAreNewOnlyOnTheirFirstFrame)
{
    Press(DIK_RETURN);
    EXPECT_TRUE(IsKeyPressed(DIK_RETURN));
    Frame(0.0);
    EXPECT_FALSE(IsKeyPressed(DIK_RETURN));
    EXPECT_TRUE(IsKeyDown(DIK_RETURN));
    // Key codes end at 255; one past the end reads as not pressed instead of reaching beyond the
    // array.
    EXPECT_FALSE(IsKeyPressed(256));
    input.padState.rgbButtons[3] = 0x80;
    EXPECT_TRUE(IsPadButtonPressed(3));
    EXPECT_FALSE(IsPadButtonDown(128));
}

class WindowWidgetsTest : public StoryFixture {
protected:
    void SetUp() override
    {
        StoryFixture::SetUp();
        g_WindowButtons[1].sprite = &autoButton;
        g_MessageWindowGui = &indicator;
    }
    void TearDown() override
    {
        // The slots point at sprites owned by the test, so they are emptied before those are
        // destroyed.
        for (WindowButton& button : g_WindowButtons)
            button = WindowButton{};
        g_MessageWindowGui = nullptr;
        StoryFixture::TearDown();
    }
    FakeSprite autoButton;
    FakeSprite indicator;
};

TEST_F(WindowWidgetsTest, HoveringAButtonPlaysItsOverAnimationAndSound)
{
    EXPECT_TRUE(SetButtonState(1, 1, false));
    EXPECT_EQ(autoButton.played.back(), "AUTO_OVER/8");
    EXPECT_EQ(sounds, std::vector<std::string>({"se004"}));
    EXPECT_FALSE(SetButtonState(1, 1, false)) << "unchanged";
    EXPECT_FALSE(SetButtonState(4, 1, true));
    EXPECT_FALSE(SetButtonState(1, 4, true));

    g_WindowButtons[1].enabled = 0;
    // A disabled button plays its disabled animation whatever state is asked for.
    SetButtonState(1, 2, false);
    EXPECT_EQ(autoButton.played.back(), "AUTO_DISABLE/8");
}

TEST_F(WindowWidgetsTest, TheAutoButtonIsSilentWhileAutoRuns)
{
    g_AutoMode = 1;
    EXPECT_TRUE(SetButtonState(1, 1, true));
    EXPECT_EQ(autoButton.played.back(), "AUTO_OVER/8");
    EXPECT_TRUE(sounds.empty());
}

TEST_F(WindowWidgetsTest, AutoOffDuringItsBeginTurnsToTheEndThenStandard)
{
    g_AutoMode = 1;
    ShowIndicatorBegin();
    EXPECT_EQ(indicator.current, "AUTO_BEGIN");
    EXPECT_EQ(indicator.next, "AUTO");
    g_AutoMode = 0;
    // AUTO_END replaces the running AUTO_BEGIN, and playing it drops the queued AUTO, which is why
    // AUTO is missing from the list below.
    FollowAutoMode();
    EXPECT_EQ(indicator.current, "AUTO_END");
    indicator.End();
    EXPECT_EQ(indicator.current, "STANDARD");
    EXPECT_EQ(indicator.played, std::vector<std::string>({"AUTO_BEGIN/25", "AUTO_END/25", "STANDARD/25"}));
}

TEST_F(WindowWidgetsTest, AClickOnAButtonRunsItAndIsKeptFromTheText)
{
    autoButton.bounds = RECT{700, 560, 760, 590};
    const POINT over{720, 570};
    bool busy = false;
    MessageWindowInput(over, true, &busy);
    EXPECT_EQ(g_WindowButtons[1].state, 1);
    EXPECT_EQ(sounds, std::vector<std::string>({"se004"}));

    // Down now and up the frame before makes this a new press. It moves the button to state 2; the
    // action waits for the release.
    input.mouseState.rgbButtons[0] = 0x80;
    MessageWindowInput(over, true, &busy);
    EXPECT_TRUE(busy) << "the press does not advance the text";
    EXPECT_EQ(g_WindowButtons[1].state, 2);
    EXPECT_EQ(g_AutoMode, 0);

    input.previousMouseState.rgbButtons[0] = 0x80;
    input.mouseState.rgbButtons[0] = 0;
    busy = false;
    MessageWindowInput(over, true, &busy);
    EXPECT_EQ(g_AutoMode, 1);
    EXPECT_EQ(sounds.back(), "se001");

    // Released elsewhere: nothing runs.
    input.previousMouseState.rgbButtons[0] = 0;
    // A fresh press on the button, let go at (10, 10) outside its bounds. Had it run, auto mode
    // would have gone back to 0.
    input.mouseState.rgbButtons[0] = 0x80;
    MessageWindowInput(over, true, &busy);
    input.previousMouseState.rgbButtons[0] = 0x80;
    input.mouseState.rgbButtons[0] = 0;
    MessageWindowInput(POINT{10, 10}, true, &busy);
    EXPECT_EQ(g_AutoMode, 1);
}

TEST_F(WindowWidgetsTest, KeysOnAButtonLeaveItOrPressIt)
{
    FakeSprite logButton;
    logButton.bounds = RECT{600, 560, 650, 590};
    g_WindowButtons[2].sprite = &logButton;
    g_MessageLog.records.push_back({"", "", {}, {"seen"}});
    g_WaitingForPlayer = 1;
    g_MessageShown = 1;
    g_MessageLineCount = 2;
    SetCursorKind(1);
    const POINT over{620, 570};

    bool busy = false;
    Press(DIK_ESCAPE);
    MessageWindowInput(over, true, &busy, 0.016);
    EXPECT_TRUE(busy) << "Esc over a button leaves it instead of opening the menu";
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), "se002"); // then "se004": the pointer (still) hovers
    Release(DIK_ESCAPE);
    // Up now but down the frame before: Escape is being released and does not count as a second
    // press.
    input.previousKeys[DIK_ESCAPE] = 0x80;

    busy = false;
    sounds.clear();
    Press(DIK_RETURN);
    // Unlike the mouse button, Enter runs the hovered button in the same call, without waiting for
    // a release.
    MessageWindowInput(over, true, &busy, 0.016);
    EXPECT_TRUE(busy);
    EXPECT_TRUE(IsBacklogOpen()) << "Enter pressed the LOG button";
    EXPECT_EQ(sounds.front(), "se001");
    DeleteBacklogView();
    ClearMessageLog();
}

TEST_F(WindowWidgetsTest, EscapeOnAShownWindowOpensTheSystemMenu)
{
    bool busy = false;
    g_MessageShown = 1;
    Press(DIK_ESCAPE);
    MessageWindowInput(POINT{}, true, &busy);
    EXPECT_FALSE(busy) << "no record yet: the menu's button conditions fail";
    AddMessageLine("seen");
    CommitMessage();
    // No frame has passed since Press, so Escape still counts as new, and the added record alone
    // makes the difference.
    MessageWindowInput(POINT{}, true, &busy);
    EXPECT_TRUE(busy);
    EXPECT_EQ(sounds, std::vector<std::string>({"se001"}));
    ClearMessageLog();
}

TEST_F(WindowWidgetsTest, AHiddenIndicatorPlaysNothing)
{
    SetIndicatorVisible(false);
    EXPECT_EQ(g_MessageWindowFlags & kWindowShown, 0u);
    g_AutoMode = 1;
    ShowIndicatorBegin();
    EXPECT_TRUE(indicator.played.empty());
    SetIndicatorVisible(true);
    // Auto mode is on, yet no AUTO_END comes: nothing was playing, so there is nothing to end and
    // STANDARD starts directly.
    ShowIndicatorEnd();
    EXPECT_EQ(indicator.played, std::vector<std::string>({"STANDARD/25"})) << "nothing played before";
}

} // namespace
