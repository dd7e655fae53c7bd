/*
 * Opens the variable window on a list file written by the test and reads its list view back
 * through window messages, as the user would see it. Values are fetched when the window opens and
 * again on RefreshVariableWindow, not when a variable changes. The handle lives in the global
 * g_VariableWindow, which closing the window sets back to null.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/CommonControls.h"
#include "platform/win32/SystemParameters.h"
#include "script/VariableStore.h"
#include "script/story/MessageWindowState.h"
#include "script/story/VariableWindow.h"
#include "shell/resources/Dialogs.h"
#include "tests/script/ScriptFixture.h"

namespace {

class VariableWindowTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        RegisterDialogResources();
    }
    void TearDown() override
    {
        // A test may have closed the window itself, which leaves the global null.
        if (g_VariableWindow != nullptr)
            DestroyWindow(g_VariableWindow);
        ScriptFixture::TearDown();
    }

    static std::string Cell(int row, int column)
    {
        // Zeroed first, so a cell that yields no text reads as an empty string.
        char text[64] = {};
        LVITEMA item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendDlgItemMessageA(g_VariableWindow, IDC_VALUE_LIST, LVM_GETITEMTEXTA, static_cast<WPARAM>(row),
                            reinterpret_cast<LPARAM>(&item));
        return text;
    }
    static int Rows()
    {
        return static_cast<int>(SendDlgItemMessageA(g_VariableWindow, IDC_VALUE_LIST, LVM_GETITEMCOUNT, 0, 0));
    }
};

TEST_F(VariableWindowTest, ListsTheNamedVariablesAndRefreshesTheirValues)
{
    // Five lines give two rows: the heading, the line starting with a slash and the closing "end"
    // are not listed. What follows the slash after a name becomes the note in column 4.
    folder.Write("program/script/_variable.esc",
                 "グローバル変数インデックス\r\n/ the chapter\r\nChapter / 章の番号\r\nMusicNo\r\nend\r\n");
    SetVar("Chapter", 3);
    ASSERT_NE(OpenVariableWindow(nullptr), nullptr);
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Cell(0, 0), "0");
    EXPECT_EQ(Cell(0, 1), "Chapter");
    EXPECT_EQ(Cell(0, 2), "3");
    EXPECT_EQ(Cell(0, 3), "00000003");
    EXPECT_EQ(Cell(0, 4), "章の番号");
    EXPECT_EQ(Cell(1, 1), "MusicNo");
    EXPECT_EQ(Cell(1, 4), "");

    SetVar("MusicNo", -1);
    EXPECT_EQ(Cell(1, 2), "0") << "values change only on WM_USER";
    RefreshVariableWindow();
    EXPECT_EQ(Cell(1, 2), "-1");
    // Column 3 shows the value as eight hexadecimal digits, so -1 appears as its 32-bit pattern.
    EXPECT_EQ(Cell(1, 3), "ffffffff");
}

TEST_F(VariableWindowTest, SitsAtTheBottomRightOfTheMaximisedAreaAndClosesCleanly)
{
    ASSERT_NE(OpenVariableWindow(nullptr), nullptr);
    EXPECT_EQ(Rows(), 0) << "no list file: an empty list, the window still opens";
    RECT rect{};
    GetWindowRect(g_VariableWindow, &rect);
    EXPECT_EQ(rect.right, GetSystemMetrics(SM_CXMAXIMIZED) - 2 * GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(rect.bottom, GetSystemMetrics(SM_CYMAXIMIZED) - 2 * GetSystemMetrics(SM_CYFRAME));

    // WM_SIZE carries the width in the low word and the height in the high word; the list must
    // fill that area.
    SendMessageA(g_VariableWindow, WM_SIZE, 0, static_cast<LPARAM>(200 | (100 << 16)));
    RECT list{};
    GetClientRect(GetDlgItem(g_VariableWindow, IDC_VALUE_LIST), &list);
    EXPECT_EQ(list.right, 200);
    EXPECT_EQ(list.bottom, 100);

    // Copied because closing clears the global, and IsWindow still needs the old handle.
    HWND window = g_VariableWindow;
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(g_VariableWindow, nullptr);
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
