/*
 * Builds windows through the fixture, acts on them by direct calls or simulated frames, and
 * compares their geometry, cursor and focus with worked values. Messages a window sends land in
 * the GuiRecorder it was made with, so a test can check what was sent, how often and with which
 * parameter. A recorder can also steer the window, by answering a message or by running a hook
 * while the message is handled. Window lifetime shows in the shared list g_GuiWindows, which must
 * be empty again after a refused creation or a destruction.
 */
#include <gtest/gtest.h>

#include "engine/gui/GuiState.h"
#include "engine/gui/GuiWindow.h"
#include "tests/support/GuiFixture.h"

namespace {

using GuiWindowTest = GuiFixture;

TEST_F(GuiWindowTest, ContentSizedWindowsGrowWithTheirWidestItem)
{
    GuiRecorder& recorder = Recorder();
    // GUI_AUTO for both width and height ties the client area to the contents, which is what lets
    // the checks below compare the two sizes.
    GuiWindow* window = MakeWindow(&recorder, {"AB", "ABCDEFGH", "[ff0000]AB[]"}, 0, 100, 100, GUI_AUTO, GUI_AUTO);
    ASSERT_NE(window, nullptr);

    const GuiItem* narrow = window->GetItem(0);
    const GuiItem* wide = window->GetItem(1);
    const GuiItem* coloured = window->GetItem(2);
    EXPECT_GT(narrow->extent.right, 0);
    EXPECT_GT(wide->extent.right, narrow->extent.right);
    EXPECT_EQ(coloured->extent.right, narrow->extent.right) << "colour codes take no room";
    EXPECT_EQ(narrow->extent.bottom, 20);
    EXPECT_EQ(window->m_contentWidth, wide->extent.right);
    // Three rows at the default height of 20 give 60; the width comes from the widest row, the
    // height from the number of rows.
    EXPECT_EQ(window->m_contentHeight, 3 * 20);
    EXPECT_EQ(window->m_clientRect.right - window->m_clientRect.left, window->m_contentWidth);
    EXPECT_EQ(window->m_clientRect.bottom - window->m_clientRect.top, 3 * 20);

    // An auto-sized window must shrink with its contents: with no rows left the client area has no
    // height, so its top and bottom meet.
    window->ClearItems();
    EXPECT_EQ(window->GetItemCount(), 0);
    EXPECT_EQ(window->m_contentWidth, 0);
    EXPECT_EQ(window->m_clientRect.bottom, window->m_clientRect.top);
}

TEST_F(GuiWindowTest, SetTextKeepsACopyAndMeasuresTheRowAgain)
{
    GuiRecorder& recorder = Recorder();
    GuiWindow* window = MakeWindow(&recorder, {"AB", "ABCD"}, 0, 100, 100, GUI_AUTO, GUI_AUTO);
    ASSERT_NE(window, nullptr);
    // Copied now because SetText overwrites the row's extent; the last width check needs the value
    // measured for "AB".
    const LONG narrow = window->GetItem(0)->extent.right;

    char text[] = "ABCDEFGHIJ";
    window->GetItem(0)->SetText(text);
    text[0] = 'Z'; // the caller's buffer is not the row's
    EXPECT_STREQ(window->GetItem(0)->text, "ABCDEFGHIJ");
    EXPECT_GT(window->GetItem(0)->extent.right, window->GetItem(1)->extent.right);
    EXPECT_EQ(window->m_contentWidth, window->GetItem(0)->extent.right);
    EXPECT_EQ(window->m_clientRect.right - window->m_clientRect.left, window->m_contentWidth);

    // Null is stored as an empty string. Row 0 was the widest, so its shrinking forces a new
    // search over all rows: the content width must drop to that of "ABCD", which a running maximum
    // would miss.
    window->GetItem(0)->SetText(nullptr);
    EXPECT_STREQ(window->GetItem(0)->text, "");
    EXPECT_EQ(window->m_contentWidth, window->GetItem(1)->extent.right) << "the widest row is found again";
    EXPECT_LT(window->GetItem(0)->extent.right, narrow);

    GuiItem loose{0, "AB"};
    loose.SetText("CD"); // belongs to no window: left alone
    EXPECT_STREQ(loose.text, "AB");
    // Two rows have indexes 0 and 1, so 2 is the first index to be refused.
    EXPECT_FALSE(window->SetItemText(2, "X"));
}

TEST_F(GuiWindowTest, LayoutCentresAndKeepsTheWindowOnTheScreen)
{
    struct Case {
        const char* what;
        int32_t x, y, width, height;
        RECT client;
    };
    // The expected values follow from a screen of 800 by 600. Centred: (800 - 100) / 2 = 350 and
    // (600 - 50) / 2 = 275. Past the edge: 750 + 100 = 850 overshoots by 50, so left moves back to
    // 700. A window that cannot fit keeps its size: the left edge is held at 0 and the right one
    // runs out to 900.
    const Case cases[] = {
        {"as asked", 10, 20, 100, 50, {10, 20, 110, 70}},
        {"centred", GUI_AUTO, GUI_AUTO, 100, 50, {350, 275, 450, 325}},
        {"past the right and bottom", 750, 580, 100, 50, {700, 550, 800, 600}},
        {"above and left of the screen", -30, -10, 100, 50, {0, 0, 100, 50}},
        {"wider than the screen", 10, 10, 900, 50, {0, 10, 900, 60}},
    };
    for (const Case& c : cases) {
        GuiRecorder& recorder = Recorder();
        GuiWindow* window = MakeWindow(&recorder, {}, 0, c.x, c.y, c.width, c.height);
        ASSERT_NE(window, nullptr) << c.what;
        const RECT& r = window->m_clientRect;
        EXPECT_EQ(r.left, c.client.left) << c.what;
        EXPECT_EQ(r.top, c.client.top) << c.what;
        EXPECT_EQ(r.right, c.client.right) << c.what;
        EXPECT_EQ(r.bottom, c.client.bottom) << c.what;
        // The limits apply to the client area, not to the frame: with the client at 0, the outer
        // left edge lies at -m_sideWidth.
        EXPECT_EQ(window->m_outerRect.left, r.left - window->m_sideWidth) << c.what;
        DestroyGuiWindow(window);
    }
}

TEST_F(GuiWindowTest, CreationRefusalsAndBadLineHeights)
{
    GuiRecorder& refusing = Recorder();
    // A non-zero answer to GUIMSG_CREATE refuses the window. It still gets one GUIMSG_DESTROY, so
    // a handler can undo what it set up, and it must not stay in the list.
    refusing.answers[GUIMSG_CREATE] = 1;
    EXPECT_EQ(MakeWindow(&refusing), nullptr);
    EXPECT_EQ(refusing.Count(GUIMSG_DESTROY), 1);
    EXPECT_TRUE(g_GuiWindows.empty());

    // The line height is checked before the window's procedure hears anything, so unlike the
    // refusal above there is neither a create nor a destroy message.
    for (int32_t lineHeight : {0, -5}) {
        GuiRecorder& recorder = Recorder();
        EXPECT_EQ(MakeWindow(&recorder, {"a"}, 0, 0, 0, 100, GUI_AUTO, lineHeight), nullptr) << lineHeight;
        EXPECT_TRUE(recorder.messages.empty());
    }
    EXPECT_TRUE(g_GuiWindows.empty());
}

// One move of the cursor. itemFlags holds one entry per row, so its length is also the row count;
// delta may reach far beyond the rows.
struct CursorCase {
    const char* what;
    std::vector<int32_t> itemFlags;
    uint32_t windowFlags;
    int32_t start;
    int32_t delta;
    int32_t expected;
};

TEST_F(GuiWindowTest, MoveCursorSkipsDisabledRowsWrapsAndStops)
{
    const int32_t off = GUIITEM_DISABLED;
    // Some ends worked out: from 0 by 2 the target is row 2, which is disabled with nothing after
    // it, so the cursor turns back to 1. From 0 by 10 over four rows the move is held at row 3,
    // disabled, and ends on 2. With wrapping and only row 0 enabled, a move of 4 comes back to row
    // 0.
    const CursorCase cases[] = {
        {"over a disabled row", {0, off, 0}, 0, 0, 1, 2},
        {"back over a disabled row", {0, off, 0}, 0, 2, -1, 0},
        {"wraps past the end", {0, 0, 0}, GUIWND_WRAP, 2, 1, 0},
        {"wraps past the start", {0, 0, 0}, GUIWND_WRAP, 0, -1, 2},
        {"wraps over a disabled last row", {0, 0, off}, GUIWND_WRAP, 1, 1, 0},
        {"stops at the last", {0, 0, 0}, 0, 0, 5, 2},
        {"stops at the first", {0, 0, 0}, 0, 2, -7, 0},
        {"turns back from a disabled last row", {0, 0, off}, 0, 0, 2, 1},
        {"long wrap does not wrap twice", {0, off, off}, GUIWND_WRAP, 0, 4, 0},
        {"page down onto a disabled end", {0, 0, 0, off}, 0, 0, 10, 2},
        {"no cursor", {0, 0, 0}, GUIWND_NOCURSOR, 0, 1, 0},
    };
    for (const CursorCase& c : cases) {
        GuiRecorder& recorder = Recorder();
        GuiWindow* window = MakeWindow(&recorder, {}, c.windowFlags);
        // The rows are added one at a time because the text list MakeWindow takes has no place for
        // flags.
        for (int32_t flags : c.itemFlags) {
            GuiItem item;
            item.text = "x";
            item.flags = flags;
            window->AddItem(item);
        }
        // Set directly so that placing the cursor sends nothing; a GUIMSG_FOCUS counted below then
        // comes from MoveCursor.
        window->m_current = c.start;
        window->MoveCursor(c.delta);
        EXPECT_EQ(window->m_current, c.expected) << c.what;
        // One message per move however many rows were passed over, and none when the cursor ends
        // where it began, even after a wrap.
        EXPECT_EQ(recorder.Count(GUIMSG_FOCUS), c.expected != c.start ? 1 : 0) << c.what;
        DestroyGuiWindow(window);
    }
}

TEST_F(GuiWindowTest, AllDisabledWindowKeepsItsCursorAndSendsNothing)
{
    GuiRecorder& recorder = Recorder();
    GuiWindow* window = MakeWindow(&recorder, {}, GUIWND_WRAP);
    for (int i = 0; i < 3; ++i) {
        GuiItem item;
        item.text = "x";
        item.flags = GUIITEM_DISABLED;
        window->AddItem(item);
    }
    window->m_current = 1;
    // MoveCursor returns the resulting row. With no enabled row to find, the search has to end by
    // itself and leave row 1 current, also for a step longer than the list and for 0.
    for (int delta : {1, -1, 5, 0})
        EXPECT_EQ(window->MoveCursor(delta), 1);
    EXPECT_EQ(window->m_current, 1);
    EXPECT_EQ(recorder.Count(GUIMSG_FOCUS), 0);

    FocusGuiWindow(window);
    // Focusing sends messages of its own; clearing them leaves the list for what the keyboard and
    // mouse cause.
    recorder.messages.clear();
    Frame({DIK_RETURN});
    // A frame without keys ends the press of Return, so the click that follows is tried alone.
    Frame({});
    // 25 below the top falls in the second row, which spans 20 to 40, so the click does hit a row,
    // but a disabled one.
    PointAt(window->m_clientRect.left + 2, window->m_clientRect.top + 25);
    SetMouseButton(0, true);
    Frame({});
    EXPECT_EQ(recorder.Count(GUIMSG_DECIDE), 0);
}

TEST_F(GuiWindowTest, MoveCursorScrollsTheCurrentRowIntoView)
{
    GuiRecorder& recorder = Recorder();
    // Six rows of 20 make 120 of content in a client area 60 high, so three rows show at a time.
    GuiWindow* window = MakeWindow(&recorder, {"0", "1", "2", "3", "4", "5"}, 0, 100, 100, 200, 60);
    window->SetCursor(4);
    // Row 4 ends at 100; scrolling just far enough to show it puts that edge at the bottom: 100 -
    // 60 = 40.
    EXPECT_EQ(window->m_scroll, 5 * 20 - 60);
    window->SetCursor(1);
    // Row 1 starts at 20, above the scroll position of 40, so this time the row's top edge
    // decides.
    EXPECT_EQ(window->m_scroll, 20);

    RECT row{};
    // Unclamped, row 0 would span 80 to 100. Both edges become 100, so a row out of view yields an
    // empty rectangle, not a failure.
    ASSERT_TRUE(window->GetItemRect(&row, 0));
    EXPECT_EQ(row.top, 100) << "a row scrolled out is clamped to the client area";
    EXPECT_EQ(row.bottom, 100);
    // Index -1 stands for the current row, here row 1: 100 + 20 - 20 = 100.
    ASSERT_TRUE(window->GetItemRect(&row, -1));
    EXPECT_EQ(row.top, 100);
    EXPECT_EQ(row.bottom, 120);
    EXPECT_FALSE(window->GetItemRect(&row, 6));
}

TEST_F(GuiWindowTest, FocusMovesWithMessagesAndIsHandedToTheOldestWindowOnDestruction)
{
    GuiRecorder& oldest = Recorder();
    GuiRecorder& middle = Recorder();
    GuiRecorder& hidden = Recorder();
    GuiRecorder& newest = Recorder();
    GuiWindow* a = MakeWindow(&oldest, {"a"});
    GuiWindow* b = MakeWindow(&middle, {"b", "b2"});
    MakeWindow(&hidden, {"h"}, GUIWND_HIDDEN);
    GuiWindow* d = MakeWindow(&newest, {"d"});
    // A cursor other than 0 makes the parameter of this window's focus message distinct from the
    // others'.
    b->m_current = 1;

    EXPECT_EQ(FocusGuiWindow(d), 1);
    EXPECT_EQ(GetFocusedGuiWindow(), d);
    EXPECT_EQ(newest.Params(GUIMSG_FOCUS), std::vector<intptr_t>{0});
    EXPECT_TRUE(d->HasFlag(GUIWND_MOVEPOINTER));

    DestroyGuiWindow(d);
    EXPECT_EQ(GetFocusedGuiWindow(), a);
    // The parameter is the current row on gaining focus and -1 on losing it. Destroying d passes
    // focus down through the visible windows: b gains it with row 1, then loses it to a, which
    // keeps it. The hidden window is passed over without a message.
    EXPECT_EQ(middle.Params(GUIMSG_FOCUS), (std::vector<intptr_t>{1, -1}));
    EXPECT_EQ(oldest.Params(GUIMSG_FOCUS), std::vector<intptr_t>{0});
    EXPECT_EQ(hidden.Count(GUIMSG_FOCUS), 0);

    EXPECT_EQ(FocusGuiWindow(d), 0) << "a destroyed window";
    EXPECT_EQ(DestroyGuiWindow(d), 0);
    EXPECT_EQ(DestroyGuiWindow(nullptr), 0);
    // The two windows left, besides the hidden one, are visible, so the flag is not common to all.
    EXPECT_EQ(AllGuiWindowsHaveFlag(GUIWND_HIDDEN), 0);
}

TEST_F(GuiWindowTest, DestructionFromItsOwnDestroyMessageIsSafe)
{
    GuiRecorder& recorder = Recorder();
    GuiWindow* window = MakeWindow(&recorder, {"a"});
    // The hook destroys the window again while the outer call is still running. The inner call
    // must find it already given up and return 0; otherwise the message would be sent again and
    // the hook would recurse.
    recorder.hook = [](GuiWindow* self, int32_t message, intptr_t) {
        if (message == GUIMSG_DESTROY) {
            EXPECT_EQ(DestroyGuiWindow(self), 0);
        }
    };
    EXPECT_EQ(DestroyGuiWindow(window), 1);
    EXPECT_EQ(recorder.Count(GUIMSG_DESTROY), 1);
    EXPECT_TRUE(g_GuiWindows.empty());
}

} // namespace
