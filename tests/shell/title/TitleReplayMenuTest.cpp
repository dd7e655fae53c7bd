/*
 * Feeds the replay menu and the title's window hook with messages by hand and reads the outcome
 * from the recorded calls, GetMeCallState and g_Title. _MeMenu opens a window with a line per file
 * of a gallery entry; deciding a line leaves its index in pending. While the menu is open the hook
 * keeps input from the title, and the hook tests check which messages count as clicks. A hook
 * result of 1 means that the message was taken, 0 that it goes on.
 */
#include "shell/title/TitleReplay.h"

#include <gtest/gtest.h>

#include "engine/gui/GuiWindow.h"
#include "platform/win32/Menus.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Pointer.h"
#include "shell/MainWindow.h"
#include "core/TitleFlags.h"
#include "shell/title/TitleScriptFunctions.h"
#include "shell/title/TitleWindowHook.h"
#include "tests/shell/title/TitleFixture.h"
#include "tests/support/GuiFixture.h"

namespace {

class TitleReplayMenuTest : public TitleFixture, protected GuiTestBench {
protected:
    void SetUp() override
    {
        // The base comes first because it resets g_TitleFlags and would wipe the entry set below.
        TitleFixture::SetUp();
        BeginGuiTest();
        g_TitleFlags.names = {"ev01+ev02"};
        // One bit per file of the entry: bit 0 marks ev01 as seen, and ev02 stays unseen.
        g_TitleFlags.seenBits = {1};
    }
    void TearDown() override
    {
        // Undone in reverse order: the menu state is reset while the GUI and the title still
        // exist.
        GetMeCallState().Reset();
        EndGuiTest();
        TitleFixture::TearDown();
    }
};

TEST_F(TitleReplayMenuTest, UnseenFilesAreGreyAndRefused)
{
    _MeMenu(0, "前編", "後編", "", "", "", "", "", "");
    GuiWindow* menu = GetMeCallState().window.Get();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), 2);
    EXPECT_EQ(menu->GetItem(0)->color, 0xFFFFFFFFu);
    EXPECT_EQ(menu->GetItem(1)->color, 0xFF808080u);
    EXPECT_NE(menu->GetItem(1)->flags & GUIITEM_DISABLED, 0);

    menu->Notify(GUIMSG_DECIDE, 1);
    EXPECT_TRUE(GuiWindow::IsAlive(GetMeCallState().window)) << "a refused line keeps the menu";
    EXPECT_EQ(GetMeCallState().pending, -1);
    menu->Notify(GUIMSG_DECIDE, 0);
    // Deciding only records the line and closes the menu; the script is started by a later
    // UpdateTitle.
    EXPECT_EQ(GetMeCallState().pending, 0);
    EXPECT_EQ(GetMeCallState().window.Get(), nullptr);
}

TEST_F(TitleReplayMenuTest, CancellingWithTheRightButtonIsNotAlsoATitleClick)
{
    // Covers the whole screen with right result 9, so a right press that gets through to the title
    // shows up as a call.
    AddItem({0, 0, 800, 600}, -1, 9);
    _MeMenu(0, "a", "b", "", "", "", "", "", "");
    // Copied before the menu closes: the reference can still be asked whether the window lives,
    // while the plain pointer must not be used after the cancel.
    const GuiWindowRef ref = GetMeCallState().window;
    GuiWindow* menu = ref.Get();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(TitleWindowHook(nullptr, WM_RBUTTONDOWN, 0, 0), 1) << "the open menu takes the input";
    menu->Notify(GUIMSG_CANCEL, 0);
    EXPECT_FALSE(GuiWindow::IsAlive(ref));
    EXPECT_TRUE(g_Title->ignoreRightPress);

    // The press that cancelled the menu can reach the hook too. It is swallowed until the button
    // comes up, and the next press counts again.
    TitleWindowHook(nullptr, WM_RBUTTONDOWN, 0, 0);
    EXPECT_EQ(Count("SetVar(Result,9)"), 0);
    TitleWindowHook(nullptr, WM_RBUTTONUP, 0, 0);
    EXPECT_FALSE(g_Title->ignoreRightPress);
    TitleWindowHook(nullptr, WM_RBUTTONDOWN, 0, 0);
    EXPECT_EQ(Count("SetVar(Result,9)"), 1);
}

} // namespace

namespace {

using TitleWindowHookTest = TitleFixture;

// WM_USER shows the save-slot pop-up (the first pop-up of the main menu's
// first pop-up) at the pointer, inside the dialog bracket.
TEST_F(TitleWindowHookTest, WmUserShowsTheSlotMenu)
{
    // The main menu is global, so the test swaps in its own and puts the old one back. Destroying
    // the top menu also destroys the pop-ups attached to it.
    const HMENU saved = g_MainMenu;
    g_MainMenu = CreateMenu();
    const HMENU file = CreatePopupMenu();
    const HMENU slots = CreatePopupMenu();
    AppendMenuA(file, MF_POPUP, reinterpret_cast<UINT_PTR>(slots), "slots");
    AppendMenuA(g_MainMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "file");
    EXPECT_EQ(TitleWindowHook(nullptr, WM_USER, 0, 0), 0);
    EXPECT_EQ(platform::LastTrackedPopupMenu(), slots);
    DestroyMenu(g_MainMenu);
    g_MainMenu = saved;
}

// Key presses wait out ActiveMouse's pause; other messages pass on.
TEST_F(TitleWindowHookTest, KeysWaitAfterActiveMouse)
{
    AddItem({0, 0, 100, 100}, 1);
    EndAddTitleItem();
    ActiveMouse();
    EXPECT_EQ(TitleWindowHook(nullptr, WM_LBUTTONDOWN, 0, 0), 1) << "a left press during the pause is not taken";
    EXPECT_EQ(g_Title->pressedItem, -1);
    EXPECT_EQ(TitleWindowHook(nullptr, WM_LBUTTONDBLCLK, 0, 0), 1);
    // Ends the pause at once instead of letting time pass.
    g_TitleMouseWait = 0.0;
    SetCursorPos(10, 10);
    // The zero parameter means the point (0, 0), which lies on the item just as the pointer's (10,
    // 10) does.
    EXPECT_EQ(TitleWindowHook(nullptr, WM_LBUTTONDOWN, 0, 0), 0);
    EXPECT_EQ(g_Title->pressedItem, 0);
    EXPECT_EQ(TitleWindowHook(nullptr, WM_LBUTTONUP, 0, 0), 0);
    EXPECT_EQ(Count("SetVar(Result,1)"), 1);
}


// A click counts where the player made it: a display switch may have moved
// the client area under the pointer before the press is handled.
TEST_F(TitleWindowHookTest, AClickIsReadWhereItWasMade)
{
    AddItem({300, 300, 500, 340}, 1);
    EndAddTitleItem();
    g_TitleMouseWait = 0.0;
    struct Case {
        const char* name;
        POINT made;    // the messages' point
        POINT pointer; // where the pointer is when they are handled
        int clicks;
    };
    const Case cases[] = {
        {"made on empty sky, the pointer now on the item", {20, 20}, {400, 310}, 0},
        {"made on the item, the pointer now on empty sky", {400, 310}, {20, 20}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls gather over the whole test, so without this the second case would count the first
        // one's as well.
        calls.clear();
        SetCursorPos(c.pointer.x, c.pointer.y);
        // Mouse messages carry x in the low word and y in the high word, in client coordinates.
        const LPARAM made = MAKELONG(static_cast<WORD>(c.made.x), static_cast<WORD>(c.made.y));
        EXPECT_EQ(TitleWindowHook(nullptr, WM_LBUTTONDOWN, 0, made), 0);
        EXPECT_EQ(TitleWindowHook(nullptr, WM_LBUTTONUP, 0, made), 0);
        EXPECT_EQ(Count("SetVar(Result,1)"), c.clicks);
    }
}

} // namespace
