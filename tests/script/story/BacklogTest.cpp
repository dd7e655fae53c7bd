/*
 * Drives the message backlog through the story fixture and checks what the player would see and
 * hear. Tests fill g_MessageLog, open the view by an input frame or by OpenBacklogAt, then scroll,
 * click or close it. The view shows four rows: position is the record in the top row and highlight
 * is a row, so the marked record is position + highlight. The view, the log and the window flags
 * are globals shared by the tests, so loops clear them between rounds. The scroll bar is tested
 * alone, from plain rectangles and numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dinput/DInput.h"
#include "script/story/Backlog.h"
#include "script/story/BacklogVoice.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StoryShell.h"
#include "script/story/WindowWidgets.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"
#include "tests/script/story/StoryFixture.h"
#include "tests/support/CursorShell.h"

namespace {

// Stands in for the voice services: a voice named "mute" has volume 0 and other names have 100,
// while a replay request only notes its record index, so tests can compare the order of replays.
class FakeBacklogVoices final : public BacklogVoiceServices {
public:
    int GetSpeakerVolume(const char* voice, bool) override { return std::string(voice) == "mute" ? 0 : 100; }
    bool ReplayBacklogVoices(size_t record) override
    {
        replayed.push_back(record);
        return true;
    }
    std::vector<size_t> replayed;
};

class BacklogTest : public StoryFixture {
protected:
    void SetUp() override
    {
        StoryFixture::SetUp();
        // The backlog receives a pointer to a member of this fixture, so TearDown has to detach it
        // before the fixture is destroyed.
        SetBacklogVoices(&voices);
        // RowsUnderThePointer leaves this rectangle changed, and setting it here gives the next
        // test 600 pixels of height again, which is four rows of 150.
        g_ScreenRect = RECT{0, 0, 800, 600};
    }
    void TearDown() override
    {
        DeleteBacklogView();
        ClearMessageLog();
        SetBacklogVoices(nullptr);
        StoryFixture::TearDown();
    }

    // Committed messages "line 0" .. and a page that waits, window shown.
    void Records(int count)
    {
        // Appends straight to the records without CommitMessage, so the filters for blank or
        // unlogged messages play no part. Nothing is cleared first: a second call adds to what is
        // there.
        for (int i = 0; i < count; ++i)
            g_MessageLog.records.push_back({"", "", {}, {"line " + std::to_string(i)}});
        g_WaitingForPlayer = 1;
        g_MessageShown = 1;
    }
    void Wheel(int amount) { input.mouseState.lZ = amount; }
    // Frames until the input pause after opening or closing has passed.
    void PassInputPause() { Frame(0.25); }

    FakeBacklogVoices voices;
};

// With six records and four rows the view opens at position 6 - 4 = 2 with row 3 marked, which is
// record 5, the newest. From there a single turn down closes it instead of scrolling.
TEST_F(BacklogTest, WheelUpOpensAtTheNewestPageAndWheelDownThereClosesIt)
{
    Records(6);
    Wheel(120);
    Frame(0.016);
    ASSERT_TRUE(IsBacklogOpen());
    EXPECT_EQ(GetBacklogView()->position, 2u);
    EXPECT_EQ(GetBacklogView()->highlight, 3);
    EXPECT_EQ(g_MessageShown, 0) << "the message window fades out under it";
    EXPECT_EQ(sounds, std::vector<std::string>({"se001"}));
    PassInputPause();

    sounds.clear();
    Wheel(-120);
    Frame(0.1);
    EXPECT_FALSE(IsBacklogOpen());
    EXPECT_EQ(sounds, std::vector<std::string>({"se002"}));
    // The block starts at its full 0.5 s: the 0.1 s of the closing frame is not taken off.
    EXPECT_DOUBLE_EQ(g_WheelBlockTime, 0.5);
    EXPECT_EQ(g_WaitingForPlayer, 1) << "the closing turn is not also an advance";
    EXPECT_EQ(g_MessageShown, 1);

    for (int i = 0; i < 4; ++i) { // 0.4 s of wheel toward the player
        Wheel(-120);
        Frame(0.1);
    }
    EXPECT_EQ(g_WaitingForPlayer, 1) << "the wheel does not advance for 0.5 s";
    // A frame without a turn uses up the last 0.1 s of the block, so the turn after it is the
    // first that may advance the page.
    Frame(0.1);
    Wheel(-120);
    Frame(0.1);
    EXPECT_EQ(g_WaitingForPlayer, 0);
}

TEST_F(BacklogTest, OpensWhereTheRecordsAllow)
{
    // Opening at the end gives position max(0, records - 4) and marks the newest record: 9 records
    // give position 5 and row 3, record 8, while 2 records give position 0 and row 1. Opening at
    // the start gives 0 and 0.
    const struct {
        int records;
        bool atStart;
        size_t position;
        int highlight;
    } cases[] = {
        {2, false, 0, 1}, {4, false, 0, 3}, {9, false, 5, 3}, {9, true, 0, 0}, {1, false, 0, 0},
    };
    for (const auto& c : cases) {
        // Records appends, so without this the counts of earlier cases would add up.
        ClearMessageLog();
        Records(c.records);
        OpenBacklogAt(c.atStart);
        ASSERT_TRUE(IsBacklogOpen());
        EXPECT_EQ(GetBacklogView()->position, c.position) << c.records;
        EXPECT_EQ(GetBacklogView()->highlight, c.highlight) << c.records;
        DeleteBacklogView();
    }
}

TEST_F(BacklogTest, HomeOpensAtTheFirstRecord)
{
    Records(10);
    Press(DIK_HOME);
    Frame(0.016);
    ASSERT_TRUE(IsBacklogOpen());
    EXPECT_EQ(GetBacklogView()->position, 0u);
    EXPECT_EQ(GetBacklogView()->highlight, 0);
}

// The highlight moves inside the four rows first, and the records scroll only once it sits at the
// edge. From position 4, three single steps take row 3 to row 0, and the fourth takes the position
// to 3.
TEST_F(BacklogTest, ScrollingMovesTheHighlightBeforeTheRecords)
{
    Records(8);
    OpenBacklogAt(false); // position 4, highlight 3
    BacklogView& view = *GetBacklogView();
    for (int expected : {2, 1, 0}) {
        ScrollBack(0);
        EXPECT_EQ(view.highlight, expected);
        EXPECT_EQ(view.position, 4u);
    }
    ScrollBack(0);
    EXPECT_EQ(view.position, 3u);
    EXPECT_EQ(view.highlight, 0);
    // Kind 2 covers position 3 to 0 in one call, where kind 0 moves by one.
    ScrollBack(2);
    EXPECT_EQ(view.position, 0u);
    sounds.clear();
    ScrollBack(1);
    EXPECT_TRUE(sounds.empty()) << "no step, no sound";
    // Goes from record 0 to the newest, 4 + 3 = 7, in one call. However far it moves, a call plays
    // its sound once.
    ScrollForward(3);
    EXPECT_EQ(view.position, 4u);
    EXPECT_EQ(view.highlight, 3);
    EXPECT_EQ(sounds, std::vector<std::string>({"se004"}));
}

// The second argument tells a fresh press from a key's repeat. Only a fresh press at the newest
// record closes the view, so holding a key down to scroll cannot close it by accident.
TEST_F(BacklogTest, AFirstStepPastTheNewestRecordCloses)
{
    Records(5);
    for (int kind : {0, 1, 2}) {
        OpenBacklogAt(false);
        ScrollForward(kind, false);
        EXPECT_TRUE(IsBacklogOpen()) << "a held key's repeat stops at the end, kind " << kind;
        ScrollForward(kind, true);
        EXPECT_FALSE(IsBacklogOpen()) << kind;
        DeleteBacklogView();
    }
}

TEST_F(BacklogTest, AViewFadingOutBlocksReopening)
{
    // With effects on, closing starts a fade: the view no longer counts as open but still exists,
    // and that state refuses a new opening.
    g_AdvEffectEnable = 1;
    Records(3);
    OpenBacklogAt(false);
    CloseBacklog();
    OpenBacklogAt(false);
    EXPECT_FALSE(IsBacklogOpen());
    sounds.clear();
    EXPECT_FALSE(RunWindowButton(2, true)) << "the LOG button is refused too";
    EXPECT_EQ(sounds, std::vector<std::string>({"se003"}));
    bool busy = false;
    BacklogInput(POINT{}, false, 0.25, &busy); // the fade runs out
    OpenBacklogAt(false);
    EXPECT_TRUE(IsBacklogOpen());
}

// Full-width and ordinary spaces, tabs and line breaks make a message blank, and a blank one is
// kept only if it has a voice. A non-zero g_SystemFlags[6] keeps out even real text.
TEST_F(BacklogTest, MessagesThatStayOutOfTheRecords)
{
    const struct {
        std::vector<std::string> lines;
        std::vector<std::string> voices;
        bool unlogged;
        bool kept;
    } cases[] = {
        {{"　 \t", "\r\n"}, {}, false, false},
        {{"　 \t"}, {"v001"}, false, true},
        {{"text"}, {}, true, false},
        {{"text"}, {}, false, true},
    };
    for (const auto& c : cases) {
        ClearMessageLog();
        g_SystemFlags[6] = c.unlogged ? 1 : 0;
        for (const std::string& line : c.lines)
            AddMessageLine(line.c_str());
        for (const std::string& voice : c.voices)
            AddMessageVoice(voice.c_str());
        CommitMessage();
        EXPECT_EQ(g_MessageLog.records.size(), c.kept ? 1u : 0u) << c.lines[0];
    }
    g_SystemFlags[6] = 0;
}

// Rows are a quarter of the area's height, counted from its top: in the area from 60 to 540 a row
// is 120 pixels, so y 300 gives (300 - 60) / 120 = 2. Points outside the area or from x 767 on
// give -1.
TEST_F(BacklogTest, RowsUnderThePointer)
{
    const struct {
        RECT area;
        POINT point;
        int row;
    } cases[] = {
        {{0, 0, 800, 600}, {10, 10}, 0},
        {{0, 0, 800, 600}, {10, 599}, 3},
        {{0, 0, 800, 600}, {767, 300}, -1}, // the scroll bar's strip
        {{0, 0, 800, 600}, {766, 300}, 2},
        {{0, 0, 800, 600}, {10, 600}, -1},
        {{0, 60, 800, 540}, {10, 59}, -1},
        {{0, 60, 800, 540}, {10, 300}, 2},
        {{0, 0, 800, 3}, {10, 1}, -1}, // rows of no height
    };
    for (const auto& c : cases) {
        g_ScreenRect = c.area;
        EXPECT_EQ(GetBacklogRowAt(c.point), c.row) << c.point.x << "," << c.point.y;
    }
    // A row is valid only while the view is open and a record stands in it. Two records fill rows
    // 0 and 1, so row 2 is on screen but empty, and 4 is past the last row.
    Records(2);
    EXPECT_FALSE(IsBacklogRowValid(0)) << "closed";
    OpenBacklogAt(false);
    EXPECT_TRUE(IsBacklogRowValid(1));
    EXPECT_FALSE(IsBacklogRowValid(2));
    EXPECT_FALSE(IsBacklogRowValid(4));
}

TEST_F(BacklogTest, AClickOrEnterReplaysTheHighlightedMessage)
{
    Records(6);
    OpenBacklogAt(false); // position 2, highlight 3
    bool busy = false;
    input.mouseState.rgbButtons[0] = 0x80;
    BacklogInput(POINT{100, 160}, true, 0.016, &busy); // row 1
    EXPECT_EQ(GetBacklogView()->highlight, 1);
    EXPECT_TRUE(busy);
    // Row 1 comes from y 160 / 150, and position 2 + row 1 is record 3.
    EXPECT_EQ(voices.replayed, std::vector<size_t>({3}));

    // Moves the pressed state into the previous frame and lets the button go, so Enter alone can
    // cause the second replay.
    input.previousMouseState = input.mouseState;
    input.mouseState.rgbButtons[0] = 0;
    Press(DIK_RETURN);
    busy = false;
    BacklogInput(POINT{100, 160}, true, 0.016, &busy);
    EXPECT_EQ(voices.replayed, std::vector<size_t>({3, 3}));
}

TEST_F(BacklogTest, CancelAndHideInputsCloseTheOpenBacklogAndLeaveThePage)
{
    CursorShell shell; // the right button counts over the picture
    shell.cursor = {400, 300};
    SetStoryShell(&shell);
    // Marks the mouse button in a list of DIK key codes, none of which is negative.
    constexpr int kRightButton = -1;
    for (int key : {int{DIK_ESCAPE}, int{DIK_BACK}, int{DIK_SPACE}, kRightButton}) {
        Records(3);
        OpenBacklogAt(false);
        // Input is ignored for a short time after opening, so a key pressed at once would not
        // close the view.
        PassInputPause();
        sounds.clear();
        if (key == kRightButton)
            input.mouseState.rgbButtons[1] = 0x80;
        else
            Press(key);
        Frame(0.016);
        EXPECT_FALSE(IsBacklogOpen()) << key;
        EXPECT_EQ(sounds, std::vector<std::string>({"se002"})) << key;
        EXPECT_EQ(g_WaitingForPlayer, 1) << key << ": the page under it still waits";
        EXPECT_EQ(g_MessageShown, 1) << key << ": and is shown again";
        // Button and key are let go and the pause after closing runs out, so the next round begins
        // with a fresh press.
        input.mouseState.rgbButtons[1] = 0;
        if (key != kRightButton)
            Release(key);
        Frame(0.25);
        DeleteBacklogView();
        ClearMessageLog();
    }
    // The shell is a local of this test, so the global pointer must be dropped before it goes out
    // of scope.
    SetStoryShell(nullptr);
}

// One voice with a volume above zero is enough: "mute" alone would not count, but "v001" beside it
// does.
TEST_F(BacklogTest, APlayableVoiceNeedsAVolume)
{
    EXPECT_TRUE(HasPlayableVoice(MessageRecord{"", "", {"mute", "v001"}, {}}));
    EXPECT_FALSE(HasPlayableVoice(MessageRecord{"", "", {"mute", ""}, {}}));
    SetBacklogVoices(nullptr);
    EXPECT_FALSE(HasPlayableVoice(MessageRecord{"", "", {"v001"}, {}})) << "no voices built: no mark";
}

// A 64 x 64 picture over an 800 x 600 area: track from 32, 504 long.
class ScrollBarTest : public testing::Test {
protected:
    const RECT area{0, 0, 800, 600};
    const BacklogFrame frame{nullptr, 64, 64};
};

// SetRange takes position, then count. Raising the count to 1 keeps the division in 32 + 504 *
// position / count valid, and position is then clamped: 5 of 0 becomes 1 of 1, with the thumb at
// 536.
TEST_F(ScrollBarTest, ACountBelowOneIsOne)
{
    ScrollBar bar;
    bar.SetRange(0, 0, area, frame);
    EXPECT_TRUE(bar.present);
    EXPECT_EQ(bar.count, 1);
    EXPECT_EQ(bar.ThumbY(), 32);
    bar.SetRange(5, 0, area, frame);
    EXPECT_EQ(bar.position, 1) << "kept within 0..count";
    EXPECT_EQ(bar.ThumbY(), 32 + 504);
    bar.SetRange(-3, 10, area, frame);
    EXPECT_EQ(bar.position, 0);
}

TEST_F(ScrollBarTest, DraggingFollowsThePointerAndSnapsBackWhenItStrays)
{
    ScrollBar bar;
    bar.SetRange(2, 10, area, frame);
    const int start = bar.ThumbY(); // 32 + 504 * 2 / 10 = 132
    int position = -1;
    ASSERT_TRUE(bar.Drag(&position, POINT{780, start + 5}, true));
    EXPECT_EQ(position, -1);
    // Position 4 puts the thumb at 32 + 504 * 4 / 10 = 233, which is 101 below the start at 132.
    // The 5 is where the thumb was gripped and does not count as movement.
    EXPECT_TRUE(bar.Drag(&position, POINT{780, start + 5 + 101}, true));
    EXPECT_EQ(position, 4);
    // Drag only reports a position. The caller has to pass it back through SetRange before the
    // thumb moves.
    bar.SetRange(position, 10, area, frame);
    EXPECT_TRUE(bar.Drag(&position, POINT{780 - 300, start + 5 + 101}, true));
    EXPECT_EQ(position, 2) << "300 pixels aside: back where the drag began";
    bar.SetRange(position, 10, area, frame);
    EXPECT_EQ(bar.ThumbY(), start);
    EXPECT_FALSE(bar.Drag(&position, POINT{780, start}, false)) << "let go";
    EXPECT_FALSE(bar.IsDragging());
}

TEST_F(ScrollBarTest, ATrackWithNoLengthLeavesNoBar)
{
    // The 64-pixel picture takes 96 pixels off the height, so 96 leaves a track of exactly 0 and
    // 40 a negative one. Either way the bar is absent and ignores the pointer.
    for (const RECT small : {RECT{0, 0, 800, 96}, RECT{0, 0, 800, 40}}) {
        ScrollBar bar;
        bar.SetRange(1, 5, small, frame);
        EXPECT_FALSE(bar.present);
        int position = 0;
        EXPECT_FALSE(bar.Drag(&position, POINT{780, 10}, true));
        EXPECT_FALSE(bar.AboveThumb(POINT{780, 10}));
    }
}

// The thumb rectangle includes its top and excludes its bottom, so a point on bottom already pages
// down and no pixel belongs to two zones.
TEST_F(ScrollBarTest, TheTrackPagesAboveAndBelowTheThumb)
{
    ScrollBar bar;
    bar.SetRange(5, 10, area, frame);
    const RECT thumb = bar.ThumbRect();
    EXPECT_TRUE(bar.AboveThumb(POINT{780, thumb.top - 1}));
    EXPECT_FALSE(bar.AboveThumb(POINT{780, thumb.top}));
    EXPECT_TRUE(bar.BelowThumb(POINT{780, thumb.bottom}));
    EXPECT_FALSE(bar.BelowThumb(POINT{700, thumb.bottom})) << "left of the bar";
}

} // namespace
