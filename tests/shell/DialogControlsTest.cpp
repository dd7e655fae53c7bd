/*
 * Moves a control from a dialog's page up to the dialog itself and checks that nothing shifts on
 * the screen. The fixture builds three nested windows, dialog, page and control, and each test
 * passes one of the inner two to AttachControlToDialog. The result is read back through GetParent,
 * the window's rectangle and its mapped screen corner.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/Messages.h"
#include "shell/DialogControls.h"

namespace {

constexpr char kClassName[] = "DialogControlsTest";

LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// A dialog on the screen holding a page, which holds a control.
class DialogControlsTest : public testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = PlainProc;
        windowClass.lpszClassName = kClassName;
        RegisterClassExA(&windowClass);
        m_dialog = CreateWindowExA(0, kClassName, "", WS_POPUP, 200, 100, 400, 300, nullptr, nullptr, nullptr, nullptr);
        m_page = Child(m_dialog, 8, 30, 380, 250);
        m_control = Child(m_page, 12, 16, 60, 14);
    }
    void TearDown() override
    {
        // Destroying the dialog takes the page and the control with it. It has to come first,
        // because a window class cannot be unregistered while windows of it still exist.
        DestroyWindow(m_dialog);
        UnregisterClassA(kClassName, nullptr);
    }

    static HWND Child(HWND parent, int x, int y, int width, int height)
    {
        return CreateWindowExA(0, kClassName, "", WS_CHILD, x, y, width, height, parent, nullptr, nullptr, nullptr);
    }
    static std::vector<LONG> Corners(HWND window)
    {
        RECT rect{};
        GetWindowRect(window, &rect);
        return {rect.left, rect.top, rect.right, rect.bottom};
    }
    static POINT OnScreen(HWND window)
    {
        POINT corner{0, 0};
        MapWindowPoints(window, nullptr, &corner, 1);
        return corner;
    }

    HWND m_dialog = nullptr;
    HWND m_page = nullptr;
    HWND m_control = nullptr;
};

TEST_F(DialogControlsTest, ControlMovesUpToTheDialogAtTheSameScreenPlace)
{
    const POINT before = OnScreen(m_control);
    AttachControlToDialog(m_control);
    EXPECT_EQ(GetParent(m_control), m_dialog);
    // Left is 8 + 12 = 20 and top is 30 + 16 = 46; adding the size 60 x 14 gives 80 and 60. The
    // dialog's own 200, 100 is not part of these numbers.
    EXPECT_EQ(Corners(m_control), (std::vector<LONG>{20, 46, 80, 60})) << "the page's offset added, size kept";
    const POINT after = OnScreen(m_control);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
}

TEST_F(DialogControlsTest, ControlWithoutAPageStaysWhereItIs)
{
    // The page's parent is already the dialog, so there is no offset to add: 8 + 380 = 388 and 30
    // + 250 = 280 stay as created.
    AttachControlToDialog(m_page);
    EXPECT_EQ(GetParent(m_page), m_dialog);
    EXPECT_EQ(Corners(m_page), (std::vector<LONG>{8, 30, 388, 280}));
}

} // namespace
