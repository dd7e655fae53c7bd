/*
 * Checks how the title screen's cursor picks a hot spot for a key and how the pad and wheel become
 * steps. Spots are added first, then BuildLinks works out a neighbour for each direction, and
 * OnKey follows those links or falls back on distance when the pointer is over no spot. A subclass
 * records the resulting moves and clicks, while one test sends a real move to a window. The pad
 * tests fill in a DIApplication by hand and reach it through the global g_DIApplication.
 */
#include "shell/title/TitleCursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/DIApplication.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Pointer.h"
#include "shell/MainWindow.h"
#include "shell/title/TitlePadKeys.h"
#include "tests/support/platform/TestWindow.h"

namespace {

// A cursor that records its pointer moves and clicks instead of posting.
class RecordingCursor final : public CCursor {
public:
    bool ClickLeft(HWND, int) override
    {
        events.push_back(-1);
        return true;
    }
    bool ClickRight(HWND, int) override
    {
        events.push_back(-2);
        return true;
    }
    // The left edge stands for the spot, so the two spots at x 100 look the same in the events. No
    // edge here is negative, which keeps moves apart from the click codes.
    bool MoveTo(HWND, POINT, const RECT& rect) override
    {
        events.push_back(rect.left);
        return true;
    }
    std::vector<int> events; // a move's rectangle left, -1 left click, -2 right click
};

// Three spots in a row at x 0, 100, 200 and one below the middle.
void AddRow(CCursor& cursor)
{
    // The last argument is the spot's own key, 0 for none; 34 is VK_NEXT. BuildLinks comes last
    // because the links are worked out from the spots present at that time.
    cursor.AddHotSpot({0, 0, 50, 20}, 0);
    cursor.AddHotSpot({100, 0, 150, 20}, 0);
    cursor.AddHotSpot({200, 0, 250, 20}, 34);
    cursor.AddHotSpot({100, 100, 150, 120}, 0);
    cursor.BuildLinks();
}

TEST(TitleCursorTest, LinksFollowOverlapThenDirectionThenSelf)
{
    CCursor cursor;
    AddRow(cursor);
    EXPECT_EQ(cursor.GetHotSpotLink(0, kCursorRight), 1);
    EXPECT_EQ(cursor.GetHotSpotLink(1, kCursorDown), 3);
    // Spot 0 spans x 0 to 50 and spot 3 spans 100 to 150, so they share no column, yet spot 3 is
    // the only one below.
    EXPECT_EQ(cursor.GetHotSpotLink(0, kCursorDown), 3) << "no overlap below: nearest below";
    EXPECT_EQ(cursor.GetHotSpotLink(0, kCursorLeft), 0) << "nothing to the left: itself";
    EXPECT_EQ(cursor.GetHotSpotLink(3, kCursorUp), 1);
    // An index past the last spot or a direction past the fourth gives kNoHotSpot instead of
    // reading outside the links.
    EXPECT_EQ(cursor.GetHotSpotLink(9, kCursorUp), kNoHotSpot);
    EXPECT_EQ(cursor.GetHotSpotLink(0, 4), kNoHotSpot);
    cursor.wrap = true;
    // Changing wrap has to be followed by a rebuild for the links to reflect it.
    cursor.BuildLinks();
    EXPECT_EQ(cursor.GetHotSpotLink(0, kCursorLeft), 2) << "wrapping: the far right";
}

TEST(TitleCursorTest, KeysMoveClickAndJump)
{
    RecordingCursor cursor;
    AddRow(cursor);
    const HWND window = nullptr;
    struct Case {
        POINT at;
        int key;
        std::vector<int> events;
    };
    // From 60,60 the upper and lower spots at x 100 are equally near, and either one gives the
    // event 100. From 300,300 the nearest spot is the lower one.
    const Case cases[] = {
        {{10, 10}, VK_RIGHT, {100}},      // linked spot
        {{60, 60}, VK_RIGHT, {100}},      // over no spot: nearest to the right
        {{300, 300}, VK_RIGHT, {100}},    // none to the right: nearest overall
        {{10, 10}, VK_LEFT, {0}},         // linked to itself
        {{10, 10}, VK_RETURN, {-1}},
        {{10, 10}, VK_ESCAPE, {-2}},
        {{10, 10}, VK_NEXT, {200, -1}},   // the spot's own key moves there and clicks
        {{10, 10}, 'A', {}},
    };
    for (const Case& c : cases) {
        cursor.events.clear();
        cursor.OnKey(window, c.at, c.key);
        EXPECT_EQ(cursor.events, c.events) << "key " << c.key << " at " << c.at.x << "," << c.at.y;
    }
    RecordingCursor empty;
    EXPECT_FALSE(empty.OnKey(window, {0, 0}, VK_RETURN));
}

TEST(TitleCursorTest, MoveToAimsAtTheBottomMiddle)
{
    TestWindow window;
    CCursor cursor;
    // The middle of 10 and 31 is 20.5, cut to 20, and the bottom edge is exclusive, so the lowest
    // row inside is 40 - 1 = 39. Both the window message and the system pointer must agree, the
    // latter after conversion from screen coordinates.
    ASSERT_TRUE(cursor.MoveTo(window.Handle(), {0, 0}, {10, 20, 31, 40}));
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, window.Handle(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    EXPECT_EQ(LOWORD(message.lParam), 20);
    EXPECT_EQ(HIWORD(message.lParam), 39);
    POINT pointer{};
    GetCursorPos(&pointer);
    ScreenToClient(window.Handle(), &pointer);
    EXPECT_EQ(pointer.x, 20);
    EXPECT_EQ(pointer.y, 39);
}

class PadKeysTest : public testing::Test {
protected:
    void SetUp() override
    {
        input.padRangeMax = 1000;
        input.keyRepeatDelay = 0.5;
        input.keyRepeatInterval = 0.25;
        g_DIApplication = &input;
    }
    // The global points into this fixture, so it is cleared before the fixture is destroyed.
    void TearDown() override { g_DIApplication = nullptr; }
    DIApplication input{};
    PadKeyRepeat repeat;
};

TEST_F(PadKeysTest, StickRepeatsAfterTheDelayThenTheInterval)
{
    input.pad = reinterpret_cast<IDirectInputDevice8A*>(&input); // any non-null pad
    input.deviceFlags = kInputPad;
    input.padState.lX = 900;
    std::vector<int> steps;
    // Four frames of 0.125 make the delay of 0.5 and two make the interval of 0.25. These
    // fractions are exact in binary, so no rounding can move a repeat to another frame.
    for (int frame = 0; frame < 10; ++frame)
        steps.push_back(repeat.Step(0.125).dx);
    // At once, after the 0.5 s delay, then every 0.25 s.
    EXPECT_EQ(steps, (std::vector<int>{1, 0, 0, 0, 1, 0, 1, 0, 1, 0}));
    input.padState.lX = 100;
    repeat.Step(0.1);
    input.padState.lX = -950;
    EXPECT_EQ(repeat.Step(0.1).dx, -1) << "back inside the threshold resets the delay";

    input.padState.lX = 950;
    input.padState.lY = -990;
    // A fresh repeat has no held direction, so its first step answers at once. The size counts
    // without its sign: 990 up beats 950 right.
    PadKeyRepeat diagonal;
    const PadKeyStep step = diagonal.Step(0.1);
    EXPECT_EQ(step.dx, 0);
    EXPECT_EQ(step.dy, -1) << "the larger deflection wins";
}

TEST_F(PadKeysTest, WheelStepsEveryFrameAndNoPadMeansWheelOnly)
{
    // The fixture leaves the pad null, so even full deflection gives no dx. The wheel has no
    // repeat delay: a positive lZ steps up on each call and a negative one steps down.
    input.padState.lX = 1000;
    input.mouseState.lZ = 120;
    for (int frame = 0; frame < 3; ++frame) {
        const PadKeyStep step = repeat.Step(0.01);
        EXPECT_EQ(step.dy, -1);
        EXPECT_EQ(step.dx, 0) << "no pad attached";
    }
    input.mouseState.lZ = -120;
    EXPECT_EQ(repeat.Step(0.01).dy, 1);
}

} // namespace
