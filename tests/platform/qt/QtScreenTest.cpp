#include "platform/qt/QtScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/qt/WindowInput.h"
#include "platform/win32/Menus.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Pointer.h"
#include "platform/win32/SystemParameters.h"
#include "platform/win32/TrayIcon.h"

namespace {

LRESULT PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// Qt's offscreen platform: real Qt windows and events, no display (and no
// OpenGL, so no device draws here).
class QtScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_TRUE(platform::StartScreen());
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = PlainProcedure;
        windowClass.lpszClassName = "QtScreenTest";
        RegisterClassExA(&windowClass);
        window = CreateWindowExA(0, "QtScreenTest", "テスト", WS_CAPTION | WS_SYSMENU, 100, 50, 320, 240, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(window);
        UnregisterClassA("QtScreenTest", nullptr);
        platform::StopScreen();
        unsetenv("QT_QPA_PLATFORM");
    }

    // Lets Qt run its events through the message queue's pump.
    static void Pump()
    {
        MSG message;
        for (int i = 0; i < 20; ++i)
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
    }

    // Another window of the program, shown and active: it holds the keyboard.
    static HWND ShowOtherWindow(WNDPROC procedure)
    {
        HWND other = CreateWindowExA(0, "QtScreenTest", "other", WS_CAPTION, 10, 10, 100, 80, nullptr, nullptr,
                                     nullptr, nullptr);
        SetWindowLongPtrA(other, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
        ShowWindow(other, SW_SHOW);
        Pump();
        return other;
    }

    HWND window = nullptr;
};

TEST_F(QtScreenTest, ShownWindowKeepsItsClientRectangleOnTheScreen)
{
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    ShowWindow(window, SW_SHOW);
    Pump();
    SetWindowPos(window, nullptr, 40, 30, 200, 150, SWP_NOZORDER);
    Pump();
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 30);
    EXPECT_EQ(rect.right - rect.left, 200);
    EXPECT_EQ(rect.bottom - rect.top, 150);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(origin.x, 40);
}

TEST_F(QtScreenTest, FullScreenKeepsTheClientSizeTheGameAskedFor)
{
    ShowWindow(window, SW_SHOW);
    Pump();
    SetWindowLongPtrA(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(window, nullptr, 0, 0, 320, 240, SWP_NOZORDER | SWP_FRAMECHANGED);
    Pump();
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, 320);
    EXPECT_EQ(rect.bottom - rect.top, 240);
}

// The last activation each window procedure was told of.
std::vector<std::pair<HWND, WPARAM>> g_activations;

LRESULT ActivationProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ACTIVATE)
        g_activations.emplace_back(window, wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Back from full screen the game's view has the keyboard again, even when
// another window held it meanwhile: keys reach the game without a click.
TEST_F(QtScreenTest, BackFromFullScreenTheViewTakesTheKeyboard)
{
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ActivationProcedure));
    ShowWindow(window, SW_SHOW);
    Pump();
    HWND other = ShowOtherWindow(ActivationProcedure);
    SetWindowLongPtrA(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(window, nullptr, 0, 0, 320, 240, SWP_NOZORDER | SWP_FRAMECHANGED);
    Pump();
    g_activations.clear();
    SetWindowLongPtrA(window, GWL_STYLE, WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    SetWindowPos(window, nullptr, 100, 50, 320, 240, SWP_NOZORDER | SWP_FRAMECHANGED);
    Pump();
    ASSERT_FALSE(g_activations.empty());
    EXPECT_EQ(g_activations.back().first, window);
    EXPECT_NE(g_activations.back().second, 0u);
    DestroyWindow(other);
}

// A full-screen game minimises itself when another program is activated:
// that program keeps the keyboard, the minimised window does not take it
// back.
TEST_F(QtScreenTest, AMinimisedWindowLeavesTheKeyboardWhereItIs)
{
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ActivationProcedure));
    SetWindowLongPtrA(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(window, nullptr, 0, 0, 320, 240, SWP_NOZORDER | SWP_FRAMECHANGED);
    Pump();
    HWND other = ShowOtherWindow(ActivationProcedure);
    g_activations.clear();
    ShowWindow(window, SW_SHOWMINIMIZED);
    Pump();
    for (const auto& [activated, state] : g_activations)
        EXPECT_FALSE(activated == other && state == 0) << "the minimised window took the keyboard";
    DestroyWindow(other);
}

TEST(ViewToClient, PositionsScaleFromTheStretchedViewToTheClient)
{
    struct Case {
        double x, y;
        SIZE view, client;
        LONG expectedX, expectedY;
    } cases[] = {
        {10.4, 20.6, {800, 600}, {800, 600}, 10, 21},       // same size: rounded
        {960, 540, {1920, 1080}, {800, 600}, 400, 300},     // full screen over a wider desktop
        {1919.9, 1079.9, {1920, 1080}, {800, 600}, 799, 599}, // never past the last pixel
        {5, 5, {0, 0}, {800, 600}, 5, 5},                   // a view with no size yet
        {5, 5, {800, 600}, {0, 0}, 5, 5},                   // no client size: the view's own
    };
    for (const Case& c : cases) {
        const POINT client = platform::qt::ViewToClient(c.x, c.y, c.view, c.client);
        EXPECT_EQ(client.x, c.expectedX) << c.x << "," << c.y;
        EXPECT_EQ(client.y, c.expectedY) << c.x << "," << c.y;
    }
}

TEST_F(QtScreenTest, MenuBarFollowsTheMenuModel)
{
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 7, "項目");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "メニュー");
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(SetMenu(window, bar));
    EXPECT_TRUE(DrawMenuBar(window));
    Pump();
    EXPECT_TRUE(SetMenu(window, nullptr));
    Pump();
    DestroyMenu(bar);
}

// Like a desktop without a notification area, the offscreen platform has no
// tray: the tray host refuses the icon, so the caller can fall back.
TEST_F(QtScreenTest, WithoutATrayNoIconIsAdded)
{
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_TIP;
    data.uCallbackMessage = WM_USER + 11;
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &data));
    EXPECT_TRUE(platform::ShownTrayIcons().empty());
    EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &data));
}

} // namespace
