/*
 * Drives the story's choice menu from opening to closing by feeding it key states frame by frame.
 * _select opens a menu with its rows at once, while _param adds one row and opens the menu if
 * there is none. Deciding or cancelling frees the window, writes the script variables Result and
 * Code and adds a backlog record. The tests also cover what a menu does to the auto, skip and page
 * state, where it is placed, and how its height is limited.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/gui/GuiWindow.h"
#include "script/SelectMenu.h"
#include "script/VariableStore.h"
#include "script/story/MessageGeometry.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageWindowState.h"
#include "core/Settings.h"
#include "tests/script/ScriptFixture.h"
#include "tests/support/GuiFixture.h"
#include "tests/support/OneBlockWindowPool.h"

namespace {

// The GUI bench starts after the script fixture and ends before it. TearDown closes the menu while
// the bench is still up, so a test may end with its menu open.
class SelectMenuTest : public ScriptFixture, protected GuiTestBench {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        BeginGuiTest();
    }
    void TearDown() override
    {
        CloseSelectWindow();
        EndGuiTest();
        ScriptFixture::TearDown();
    }

    static void Select(bool cancel, const char* a, const char* b, const char* c)
    {
        // Empty texts add no row, so the padding after a, b and c leaves a menu of at most three
        // rows.
        _select(7, cancel, a, b, c, "", "", "", "", "", "", "", "", "", "", "", "", "");
    }
};

TEST_F(SelectMenuTest, DecidingARowGivesItsIndexAndValue)
{
    Select(false, "はい", "いいえ", "たぶん");
    GuiWindow* window = GetSelectWindow();
    ASSERT_NE(window, nullptr);
    // The reference is taken while the window lives. Deciding frees the window, and from then on
    // only the reference can be asked about it, not the raw pointer.
    const GuiWindowRef menu(window);
    ASSERT_EQ(window->GetItemCount(), 3);
    EXPECT_STREQ(window->GetItem(1)->text, " いいえ ");
    EXPECT_EQ(GetFocusedGuiWindow(), window);

    Frame({}); // keys held while the menu opened are swallowed until then
    Frame({DIK_ESCAPE});
    Frame({});
    EXPECT_TRUE(GuiWindow::IsAlive(menu)) << "cancel is not allowed";
    Frame({DIK_DOWN});
    // An empty frame releases the key, so that the next one counts as a new press.
    Frame({});
    Frame({DIK_RETURN});
    EXPECT_FALSE(GuiWindow::IsAlive(menu));
    EXPECT_EQ(GetSelectWindow(), nullptr);
    // Down moved from row 0 to row 1. Result is the row's index and Code its value, and _select
    // gives both the same number here.
    EXPECT_EQ(GetVar("Result"), 1);
    EXPECT_EQ(GetVar("Code"), 1);
}

// A choice waits for the player: the window shows (without text), auto and
// skip stop unless the low-cancel setting keeps skip, and once it closes the
// page counts as dismissed.
TEST_F(SelectMenuTest, AChoiceStopsAutoAndSkipAndEndsThePage)
{
    for (const int keepSkip : {0, 1}) {
        SCOPED_TRACE(keepSkip);
        g_MsgSkipLowCancel = keepSkip;
        g_AutoMode = 1;
        g_SkipMode = 1;
        g_MessageShown = 0;
        // Any count other than -1 would do; it lets the later -1 show that closing the menu
        // changed it.
        g_MessageLineCount = 2;
        Select(false, "はい", "いいえ", "");
        EXPECT_EQ(g_MessageShown, 1);
        EXPECT_EQ(g_AutoMode, 0);
        // Skip ends up equal to the setting: 0 stops it, 1 leaves it running.
        EXPECT_EQ(g_SkipMode, keepSkip);
        EXPECT_EQ(g_MessageWindowFlags & kWindowShown, 0u) << "the AUTO/SKIP indicator is hidden";
        CloseSelectWindow();
        EXPECT_EQ(g_MessageLineCount, -1);
    }
    g_MsgSkipLowCancel = 0;
}

// A window built where the decided menu was freed is another window: the
// next item starts a menu of its own, and closing that menu leaves the
// other window be.
TEST_F(SelectMenuTest, AWindowBuiltWhereTheMenuWasFreedIsNotTheMenu)
{
    const OneBlockWindowPool pool;
    Select(false, "はい", "いいえ", "");
    // Both Holds checks are needed: only if the two windows really used the same block does the
    // test tell a stale pointer from a live menu.
    ASSERT_TRUE(OneBlockWindowPool::Holds(GetSelectWindow()));
    Frame({});
    Frame({DIK_RETURN});
    GuiWindow* other = MakeWindow(&Recorder(), {"ほかの窓"});
    ASSERT_TRUE(OneBlockWindowPool::Holds(other));
    const GuiWindowRef otherRef(other);

    EXPECT_EQ(GetSelectWindow(), nullptr);
    _param("次の問い", 3, nullptr);
    ASSERT_NE(GetSelectWindow(), nullptr);
    EXPECT_NE(GetSelectWindow(), other);
    // Still one row, so the new question did not land in the window that took over the old
    // address.
    EXPECT_EQ(other->GetItemCount(), 1);
    CloseSelectWindow();
    EXPECT_TRUE(GuiWindow::IsAlive(otherRef));
}

TEST_F(SelectMenuTest, CancellingGivesMinusOne)
{
    // With cancel allowed, Escape closes the menu, and -1 in both variables cannot be mistaken for
    // a row index.
    Select(true, "a", "b", "c");
    Frame({});
    Frame({DIK_ESCAPE});
    EXPECT_EQ(GetSelectWindow(), nullptr);
    EXPECT_EQ(GetVar("Result"), -1);
    EXPECT_EQ(GetVar("Code"), -1);
}

// A choice and a cancel go to the backlog as records named "選択"; the
// message being built goes on.
TEST_F(SelectMenuTest, ChoicesAreRecordedInTheBacklog)
{
    ClearMessageLog();
    // This line goes into the record still being built, which the two choices must leave as it is.
    AddMessageLine("building");
    Select(true, "はい", "いいえ", "");
    Frame({});
    Frame({DIK_DOWN});
    Frame({});
    Frame({DIK_RETURN});
    // Return is released before the second menu opens, so it cannot carry over into it.
    Frame({});
    Select(true, "はい", "いいえ", "");
    Frame({});
    Frame({DIK_ESCAPE});
    ASSERT_EQ(GetSelectWindow(), nullptr);

    ASSERT_EQ(g_MessageLog.records.size(), 2u);
    const MessageRecord& chosen = g_MessageLog.records[0];
    EXPECT_EQ(chosen.name, "選択");
    // The record keeps the row's text as shown, with the padding spaces.
    EXPECT_EQ(chosen.lines, std::vector<std::string>{" いいえ "});
    EXPECT_TRUE(chosen.voices.empty());
    EXPECT_EQ(chosen.face, "");
    EXPECT_EQ(g_MessageLog.records[1].name, "選択");
    EXPECT_EQ(g_MessageLog.records[1].lines, std::vector<std::string>{"キャンセル"});
    EXPECT_EQ(g_MessageLog.current.lines, std::vector<std::string>{"building"});
    ClearMessageLog();
}

// _SetMenuPos places the centre of the next menu only, inside the screen.
TEST_F(SelectMenuTest, TheNextMenuIsCentredWhereAsked)
{
    auto centre = [] {
        const RECT& r = GetSelectWindow()->m_clientRect;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    Select(false, "a", "b", "");
    const POINT middle = centre();
    EXPECT_NEAR(middle.x, 400, 1);
    EXPECT_NEAR(middle.y, 300, 1);
    CloseSelectWindow();

    // Positions are fractions of the 800 by 600 screen: 0.25 gives x = 200 and 0.75 gives y = 450.
    // The tolerance of 1 covers the integer halving in centre.
    _SetMenuPos(0.25, 0.75);
    Select(false, "a", "b", "");
    EXPECT_NEAR(centre().x, 200, 1);
    EXPECT_NEAR(centre().y, 450, 1);
    EXPECT_EQ(g_SelectMenuPos.x, 0.5f) << "taken by this menu";
    _param("c", 2, ""); // laid out again where it was asked to be
    EXPECT_NEAR(centre().x, 200, 1);
    CloseSelectWindow();

    Select(false, "a", "b", "");
    EXPECT_NEAR(centre().x, middle.x, 1) << "the menu after it is centred again";
    CloseSelectWindow();

    // Both values lie outside 0 to 1. The menu is moved back so that its outer frame, not just its
    // centre, stays on the screen.
    _SetMenuPos(2.0, -1.0);
    Select(false, "a", "b", "");
    EXPECT_LE(GetSelectWindow()->m_outerRect.right, 800);
    EXPECT_GE(GetSelectWindow()->m_outerRect.top, 0);
    CloseSelectWindow();

    // 1e300 is beyond the range of a float, yet the bottom edge must still stay within 600.
    _SetMenuPos(std::numeric_limits<double>::quiet_NaN(), 1e300);
    Select(false, "a", "b", "");
    EXPECT_NEAR(centre().x, middle.x, 1) << "not a number: the middle";
    EXPECT_LE(GetSelectWindow()->m_outerRect.bottom, 600);
}

TEST_F(SelectMenuTest, ParamMarksSetTheItemFlags)
{
    struct Case {
        const char* text;
        int32_t flags;
        uint32_t color;
        const char* shown;
    };
    // Leading marks are stripped and can be combined: "*" disables, "+" centres, "@" makes a row
    // that can't be decided. Disabled and undecidable rows share one colour; centring alone keeps
    // white. "!" sets no flag, so the last row carries only the other two.
    const Case cases[] = {
        {"plain", 0, 0xFFFFFFFF, " plain "},
        {"*off", GUIITEM_DISABLED, 0xFF00C0FF, " off "},
        {"+mid", GUIITEM_CENTRED, 0xFFFFFFFF, " mid "},
        {"@fixed", GUIITEM_NODECIDE, 0xFF00C0FF, " fixed "},
        {"!*+both", GUIITEM_DISABLED | GUIITEM_CENTRED, 0xFF00C0FF, " both "},
    };
    for (const Case& c : cases)
        _param(c.text, 40, "help");
    ASSERT_NE(GetSelectWindow(), nullptr);
    for (int i = 0; i < 5; ++i) {
        const GuiItem* item = GetSelectWindow()->GetItem(i);
        EXPECT_EQ(item->flags, cases[i].flags) << cases[i].text;
        EXPECT_EQ(item->color, cases[i].color) << cases[i].text;
        EXPECT_STREQ(item->text, cases[i].shown);
        EXPECT_STREQ(item->helpText, "help");
        EXPECT_EQ(item->value, 40);
    }
    EXPECT_EQ(GetSelectWindow()->m_current, 4) << "\"!\" makes the item current";

    _param("", 0, "");
    EXPECT_EQ(GetSelectWindow(), nullptr) << "an empty text closes the menu";
}

TEST_F(SelectMenuTest, RowsStayClearOfTheMessageWindow)
{
    g_MessageGeometry = MakeMessageGeometry(20, 1.0, RECT{0, 0, 800, 600}); // window top 446: 15 rows
    for (int i = 0; i < 16; ++i)
        _param("row", i, "");
    ASSERT_NE(GetSelectWindow(), nullptr);
    // Sixteen rows are one too many, so the height is fixed at 15 * 24 = 360 and one row is left
    // out of view.
    EXPECT_EQ(GetSelectWindow()->m_clientRect.bottom - GetSelectWindow()->m_clientRect.top, 15 * 24);

    CloseSelectWindow();
    for (int i = 0; i < 15; ++i)
        _param("row", i, "");
    // Exactly fifteen rows fit, so no limit is set and the height stays automatic.
    EXPECT_EQ(GetSelectWindow()->m_height, GUI_AUTO);
    // The geometry is global, so it is put back for the tests that follow.
    g_MessageGeometry = MessageGeometry{};
}

} // namespace
