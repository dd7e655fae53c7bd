#include "platform/qt/QtScreen.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <utility>
#include <vector>
#include <xcb/xproto.h>

#include "platform/dinput/FeedState.h"
#include "platform/dinput/InputFeed.h"
#include "platform/qt/GameView.h"
#include "platform/qt/MenuBarMirror.h"
#include "platform/qt/WindowInput.h"
#include "platform/win32/Keyboard.h"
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

    // The game's view of the shown window.
    static QWindow* ShownView()
    {
        for (QWindow* shown : QGuiApplication::allWindows())
            if (dynamic_cast<platform::qt::GameView*>(shown) != nullptr)
                return shown;
        return nullptr;
    }

    // The window's procedure set to `procedure`, the window shown: its view,
    // whose top-level window is put in `topLevel`.
    QWindow* ShowWithProcedure(WNDPROC procedure, QWindow** topLevel)
    {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
        ShowWindow(window, SW_SHOW);
        Pump();
        QWindow* view = ShownView();
        *topLevel = view;
        while (*topLevel != nullptr && (*topLevel)->parent() != nullptr)
            *topLevel = (*topLevel)->parent();
        return view;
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
    SetWindowLongPtrA(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(window, nullptr, 0, 0, 320, 240, SWP_NOZORDER | SWP_FRAMECHANGED);
    Pump();
    HWND other = ShowOtherWindow(ActivationProcedure);
    g_activations.clear();
    SetWindowLongPtrA(window, GWL_STYLE, WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    SetWindowPos(window, nullptr, 100, 50, 320, 240, SWP_NOZORDER | SWP_FRAMECHANGED);
    Pump();
    const auto last = std::find_if(g_activations.rbegin(), g_activations.rend(),
                                   [&](const auto& activation) { return activation.first == window; });
    ASSERT_NE(last, g_activations.rend());
    EXPECT_NE(last->second, 0u) << "activated";
    EXPECT_NE(dynamic_cast<platform::qt::GameView*>(QGuiApplication::focusWindow()), nullptr);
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

// The game puts the pointer on a client pixel (the title's arrow keys, the
// cursor's automatic move): on a stretched view it lands where the mouse
// messages give that pixel back, whatever the ratio; outside the client area
// too (a pointer left of the view is left of the client area).
TEST(ViewToClient, ClientToViewLandsOnTheSamePixel)
{
    const SIZE clients[] = {{800, 600}, {640, 480}, {1024, 768}};
    const SIZE views[] = {{1600, 1200}, {1920, 1080}, {1366, 768}, {1024, 768}, {800, 600}};
    for (const SIZE client : clients)
        for (const SIZE view : views) {
            // A client area larger than the desktop is never shown stretched.
            if (view.cx < client.cx || view.cy < client.cy)
                continue;
            for (const POINT pixel : {POINT{0, 0}, POINT{1, 1}, POINT{399, 299}, POINT{client.cx - 1, client.cy - 1},
                                      POINT{-3, -2}, POINT{client.cx + 5, 7}}) {
                const POINT shown = platform::qt::ClientToView(pixel, view, client);
                const POINT back = platform::qt::ViewToClient(shown.x, shown.y, view, client);
                EXPECT_EQ(back.x, pixel.x) << view.cx << "x" << view.cy << " for " << client.cx << "x" << client.cy;
                EXPECT_EQ(back.y, pixel.y) << view.cx << "x" << view.cy << " for " << client.cx << "x" << client.cy;
            }
        }
}

// In full screen the game's 320 x 240 picture is stretched over the whole
// offscreen screen: the pointer the game reads (GetCursorPos, then
// ScreenToClient) is the client pixel under it, as its mouse messages say,
// and the game putting it on a pixel (SetCursorPos) puts it over that pixel.
TEST_F(QtScreenTest, ThePointerOfAStretchedFullScreenIsInClientPixels)
{
    SetWindowLongPtrA(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(window, nullptr, 0, 0, 320, 240, SWP_NOZORDER | SWP_FRAMECHANGED);
    Pump();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    ASSERT_GT(screen.width(), 320);

    QCursor::setPos(screen.width() / 2, screen.height() / 2);
    POINT pointer{};
    ASSERT_TRUE(GetCursorPos(&pointer));
    ASSERT_TRUE(ScreenToClient(window, &pointer));
    EXPECT_EQ(pointer.x, 160);
    EXPECT_EQ(pointer.y, 120);
    QCursor::setPos(screen.width() - 1, screen.height() - 1);
    GetCursorPos(&pointer);
    ScreenToClient(window, &pointer);
    EXPECT_EQ(pointer.x, 319);
    EXPECT_EQ(pointer.y, 239);

    POINT target{80, 60};
    ClientToScreen(window, &target);
    SetCursorPos(target.x, target.y);
    EXPECT_EQ(QCursor::pos(), QPoint(80 * screen.width() / 320, 60 * screen.height() / 240));
    GetCursorPos(&pointer);
    ScreenToClient(window, &pointer);
    EXPECT_EQ(pointer.x, 80);
    EXPECT_EQ(pointer.y, 60);
}

// What the window procedure heard of the keyboard's moves.
std::vector<UINT> g_focusMessages;

LRESULT FocusProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ACTIVATE || message == WM_SETFOCUS || message == WM_KILLFOCUS)
        g_focusMessages.push_back(message);
    return DefWindowProcA(window, message, wParam, lParam);
}

// A window manager focuses the top-level window on each click, Qt gives the
// keyboard to the game's view on the press: the keyboard moving between the
// window's own parts is no activation and drops no press that no frame has
// read yet.
TEST_F(QtScreenTest, TheKeyboardMovingInsideTheWindowCostsNoPress)
{
    QWindow* topLevel = nullptr;
    QWindow* view = ShowWithProcedure(FocusProcedure, &topLevel);
    ASSERT_NE(view, nullptr);
    g_focusMessages.clear();
    platform::FeedInputMessage(WM_KILLFOCUS, 0, 0); // nothing from earlier tests

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    for (QWindow* next : {topLevel, view, topLevel, view}) {
        next->requestActivate();
        Pump();
    }
    EXPECT_EQ(g_focusMessages, std::vector<UINT>{});
    DIMOUSESTATE2 mouse{};
    platform::input::TakeFedMouse(&mouse);
    EXPECT_EQ(mouse.rgbButtons[1], 0x80) << "the press is read";
}

// The key messages the window took (and WM_SETFOCUS), with Ctrl and Alt as
// GetKeyState gave them for each.
struct TakenKey {
    UINT message;
    WPARAM key;
    bool ctrl;
    bool alt;
    bool operator==(const TakenKey&) const = default;
    friend void PrintTo(const TakenKey& taken, std::ostream* out)
    {
        *out << "{0x" << std::hex << taken.message << ", 0x" << taken.key << std::dec << (taken.ctrl ? ", Ctrl" : "")
             << (taken.alt ? ", Alt" : "") << "}";
    }
};
std::vector<TakenKey> g_takenKeys;

LRESULT KeyProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_SETFOCUS)
        g_takenKeys.push_back({message, wParam, (GetKeyState(VK_CONTROL) & 0x8000) != 0,
                               (GetKeyState(VK_MENU) & 0x8000) != 0});
    return DefWindowProcA(window, message, wParam, lParam);
}

// X gives the keyboard back to the window after an absence too short for Qt
// to report, and Qt reads it in one batch with a Ctrl pressed before the
// absence (released elsewhere) and an Alt+Enter pressed after the return,
// queuing the keys as it reads them. The keys start afresh at the return, in
// that order, however Qt's loop goes on: Ctrl reads pressed once and goes up,
// Alt stays held for the Enter, and the window takes Alt+Enter without Ctrl.
TEST_F(QtScreenTest, KeysStartAfreshWhereTheKeyboardCameBack)
{
    QWindow* topLevel = nullptr;
    QWindow* view = ShowWithProcedure(KeyProcedure, &topLevel);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    const auto read = [] {
        BYTE keys[256];
        platform::input::TakeFedKeys(keys);
        std::vector<int> held;
        for (int key = 0; key < 256; ++key)
            if (keys[key] & 0x80)
                held.push_back(key);
        return held;
    };
    const auto press = [&](int key) {
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            view, QEvent::KeyPress, key, Qt::NoModifier);
    };
    xcb_focus_in_event_t focusIn{};
    focusIn.response_type = XCB_FOCUS_IN;
    focusIn.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    focusIn.mode = XCB_NOTIFY_MODE_NORMAL;
    focusIn.event = static_cast<xcb_window_t>(topLevel->winId());

    // Qt on X delivers what it queued from a batch at once, ahead of the
    // events posted meanwhile; offscreen, after them.
    for (const bool deliveredAtOnce : {true, false}) {
        SCOPED_TRACE(deliveredAtOnce ? "the batch delivered at once" : "the batch delivered after posted events");
        platform::FeedInputMessage(WM_KILLFOCUS, 0, 0); // nothing from before
        platform::ReleaseAllKeys();
        read();
        g_takenKeys.clear();

        press(Qt::Key_Control);
        QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &focusIn, nullptr);
        press(Qt::Key_Alt);
        press(Qt::Key_Return);
        if (deliveredAtOnce)
            QWindowSystemInterface::flushWindowSystemEvents();
        Pump();

        EXPECT_EQ(read(), std::vector<int>{DIK_LCONTROL}) << "pressed in the window before it went";
        EXPECT_EQ(read(), (std::vector<int>{DIK_RETURN, DIK_LMENU})) << "Ctrl up, Alt+Enter";
        EXPECT_EQ(read(), (std::vector<int>{DIK_RETURN, DIK_LMENU})) << "held on";
        EXPECT_EQ(g_takenKeys, (std::vector<TakenKey>{{WM_KEYDOWN, VK_CONTROL, true, false},
                                                      {WM_SETFOCUS, 0, false, false},
                                                      {WM_SYSKEYDOWN, VK_MENU, false, true},
                                                      {WM_SYSKEYDOWN, VK_RETURN, false, true}}));
    }
    platform::FeedInputMessage(WM_KILLFOCUS, 0, 0);
    platform::ReleaseAllKeys();
}

// A menu bar of one menu titled `title` with one item.
HMENU OneMenuBar(const char* title)
{
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 7, "項目");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
    return bar;
}

TEST_F(QtScreenTest, MenuBarFollowsTheMenuModel)
{
    HMENU bar = OneMenuBar("メニュー");
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(SetMenu(window, bar));
    EXPECT_TRUE(DrawMenuBar(window));
    Pump();
    EXPECT_TRUE(SetMenu(window, nullptr));
    Pump();
    DestroyMenu(bar);
}

// The client rectangle the game is told of is the one on the screen after
// every change of the layout: a window with a menu bar switched to full
// screen (the bar hidden, the client area moved up) and back, and the bar
// shown over a full screen. GetCursorPos with ScreenToClient then agrees
// with where the view is, and the pointer the game reads is the pixel under
// it.
TEST_F(QtScreenTest, TheClientRectangleFollowsTheMenuBar)
{
    HMENU bar = OneMenuBar("メニュー");
    const QSize screen = QGuiApplication::primaryScreen()->size();
    ASSERT_GT(screen.width(), 320);
    const auto clientOrigin = [&] {
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        return QPoint(origin.x, origin.y);
    };
    const auto viewOrigin = [&] {
        QWindow* view = nullptr;
        for (QWindow* shown : QGuiApplication::allWindows())
            if (dynamic_cast<platform::qt::GameView*>(shown) != nullptr)
                view = shown;
        return view != nullptr ? view->mapToGlobal(QPoint(0, 0)) : QPoint(-1, -1);
    };
    const auto windowed = [&] {
        SetWindowLongPtrA(window, GWL_STYLE, WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
        SetMenu(window, bar);
        SetWindowPos(window, nullptr, 100, 50, 320, 240, SWP_NOZORDER | SWP_FRAMECHANGED);
        Pump();
    };
    const auto fullScreen = [&] {
        SetWindowLongPtrA(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetMenu(window, nullptr);
        SetWindowPos(window, nullptr, 0, 0, 320, 240, SWP_NOZORDER | SWP_FRAMECHANGED);
        Pump();
    };

    windowed();
    ASSERT_EQ(clientOrigin(), viewOrigin()) << "under the menu bar";
    for (int round = 0; round < 3; ++round) {
        fullScreen();
        EXPECT_EQ(clientOrigin(), QPoint(0, 0)) << "round " << round;
        EXPECT_EQ(viewOrigin(), QPoint(0, 0));
        QCursor::setPos(screen.width() / 2, screen.height() / 2);
        POINT pointer{};
        GetCursorPos(&pointer);
        ScreenToClient(window, &pointer);
        EXPECT_EQ(pointer.x, 160);
        EXPECT_EQ(pointer.y, 120);

        // The menu bar shown over the full screen pushes the view down.
        SetMenu(window, bar);
        Pump();
        EXPECT_EQ(clientOrigin(), viewOrigin()) << "with the full screen's menu bar";
        EXPECT_GT(viewOrigin().y(), 0);
        SetMenu(window, nullptr);
        Pump();
        EXPECT_EQ(clientOrigin(), QPoint(0, 0));

        windowed();
        EXPECT_EQ(clientOrigin(), viewOrigin()) << "back in a window";
    }
    SetMenu(window, nullptr);
    DestroyMenu(bar);
}

// A window's menu bar taken away and given back, with the title changed
// around it (the black disguise), leaves the client area where the game put
// it: a frame that stays while the bar goes moves the client area up, and
// then with the bar back the window up, round after round.
TEST_F(QtScreenTest, AWindowKeepsItsClientAreaAsItsMenuBarGoesAndComes)
{
    HMENU bar = OneMenuBar("メニュー");
    SetMenu(window, bar);
    ShowWindow(window, SW_SHOW);
    Pump();
    const auto clientOrigin = [&] {
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        return QPoint(origin.x, origin.y);
    };
    const QPoint placed = clientOrigin();
    ASSERT_EQ(placed, QPoint(100, 50));
    for (int round = 0; round < 3; ++round) {
        SetWindowTextA(window, "");
        SetMenu(window, nullptr);
        Pump();
        EXPECT_EQ(clientOrigin(), placed) << "without the bar, round " << round;
        SetMenu(window, bar);
        SetWindowTextA(window, "テスト");
        Pump();
        EXPECT_EQ(clientOrigin(), placed) << "with the bar back, round " << round;
    }
    SetMenu(window, nullptr);
    DestroyMenu(bar);
}

// The pointer moves and left presses the game heard of: where in the client
// area.
std::vector<POINT> g_pointerMoves;
std::vector<POINT> g_leftPresses;

LRESULT PointerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT at{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    if (message == WM_MOUSEMOVE)
        g_pointerMoves.push_back(at);
    if (message == WM_LBUTTONDOWN)
        g_leftPresses.push_back(at);
    return DefWindowProcA(window, message, wParam, lParam);
}

// A desktop tells a window of the pointer only when the pointer moves or
// crosses into another window. When the layout moves under a resting pointer
// (a switch to full screen and back), the game hears of a move to the
// client pixel under it, so that what it lights there is what a click
// takes; a pointer outside the client area is no move, and DirectInput's
// mouse sees no motion, the pointer itself having stayed.
TEST_F(QtScreenTest, TheLayoutMovingUnderARestingPointerIsAMove)
{
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PointerProcedure));
    ShowWindow(window, SW_SHOW);
    Pump();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    ASSERT_GT(screen.width(), 640);
    ASSERT_GT(screen.height(), 480);
    const auto lastMove = [] { return g_pointerMoves.empty() ? POINT{-1, -1} : g_pointerMoves.back(); };
    const auto fullScreen = [&](bool on) {
        SetWindowLongPtrA(window, GWL_STYLE, (on ? WS_POPUP : WS_CAPTION | WS_SYSMENU) | WS_VISIBLE);
        SetWindowPos(window, nullptr, on ? 0 : 100, on ? 0 : 50, 320, 240, SWP_NOZORDER | SWP_FRAMECHANGED);
        Pump();
    };
    platform::FeedInputMessage(WM_KILLFOCUS, 0, 0); // nothing from earlier tests
    DIMOUSESTATE2 mouse{};
    platform::input::TakeFedMouse(&mouse);

    // Over the window's client pixel (20, 30); in full screen the picture is
    // stretched over the screen, and the same place is another pixel.
    QCursor::setPos(120, 80);
    g_pointerMoves.clear();
    fullScreen(true);
    const POINT stretched{120 * 320 / screen.width(), 80 * 240 / screen.height()};
    EXPECT_EQ(lastMove().x, stretched.x) << "in full screen";
    EXPECT_EQ(lastMove().y, stretched.y);
    g_pointerMoves.clear();
    fullScreen(false);
    EXPECT_EQ(lastMove().x, 20) << "back in the window";
    EXPECT_EQ(lastMove().y, 30);
    platform::input::TakeFedMouse(&mouse);
    EXPECT_EQ(mouse.lX, 0);
    EXPECT_EQ(mouse.lY, 0);

    // Beside the window: the full screen has it over the picture, the window
    // does not.
    QCursor::setPos(screen.width() - 8, screen.height() - 8);
    g_pointerMoves.clear();
    fullScreen(true);
    EXPECT_EQ(lastMove().x, (screen.width() - 8) * 320 / screen.width());
    EXPECT_EQ(lastMove().y, (screen.height() - 8) * 240 / screen.height());
    g_pointerMoves.clear();
    fullScreen(false);
    EXPECT_TRUE(g_pointerMoves.empty()) << "a move outside the client area";
}

// A window leaving full screen goes straight to the place the game gives it
// with SetWindowPos after the new style, as on Windows. Shown with the style
// alone, it would stand a moment framed around the full screen's rectangle,
// and the resting pointer would be told, and a click taken, at another
// client pixel than the one under it at its place.
TEST_F(QtScreenTest, AWindowLeavingFullScreenGoesStraightToItsPlace)
{
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PointerProcedure));
    SetWindowLongPtrA(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(window, nullptr, 0, 0, 320, 240, SWP_NOZORDER | SWP_FRAMECHANGED);
    Pump();
    // Over the client pixel (20, 30) of the window at its place.
    QCursor::setPos(120, 80);
    Pump();
    g_pointerMoves.clear();
    SetWindowLongPtrA(window, GWL_STYLE, WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    SetWindowPos(window, nullptr, 100, 50, 320, 240, SWP_NOZORDER | SWP_FRAMECHANGED);
    Pump();
    ASSERT_FALSE(g_pointerMoves.empty());
    for (const POINT move : g_pointerMoves) {
        EXPECT_EQ(move.x, 20);
        EXPECT_EQ(move.y, 30);
    }
}

// The X server shows a window where the game put it only once the window
// manager has moved it: a move or press made meanwhile comes with a position
// relative to the view's old place and size (a full screen just left, at
// the screen's origin). It is read where it lies in the layout the game was
// told of, as GetCursorPos and the pointer at rest are.
TEST_F(QtScreenTest, MouseMessagesAreReadInTheLayoutTheGameWasToldOf)
{
    QWindow* topLevel = nullptr;
    QWindow* view = ShowWithProcedure(PointerProcedure, &topLevel);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->mapToGlobal(QPoint(0, 0)), QPoint(100, 50));
    // Over the client pixel (20, 30), which the view at its old place had at
    // its own pixel (120, 80).
    const QPointF screen(120, 80);
    g_pointerMoves.clear();
    g_leftPresses.clear();
    QMouseEvent move(QEvent::MouseMove, screen, screen, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    QMouseEvent press(QEvent::MouseButtonPress, screen, screen, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    Pump();
    ASSERT_FALSE(g_pointerMoves.empty());
    EXPECT_EQ(g_pointerMoves.back().x, 20);
    EXPECT_EQ(g_pointerMoves.back().y, 30);
    ASSERT_EQ(g_leftPresses.size(), 1u);
    EXPECT_EQ(g_leftPresses.front().x, 20);
    EXPECT_EQ(g_leftPresses.front().y, 30);
}

// No desktop sends a window the pointer while a menu holds it or a modal box
// disables the window: the layout moving under a resting pointer then (a
// submenu closing over the full screen, a box moved aside) is no move, or
// the game would light what lies under the pointer and, in full screen,
// take the menu bar away from under its open menu.
TEST_F(QtScreenTest, NoRestingPointerIsToldUnderAnOpenMenuOrAModalBox)
{
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PointerProcedure));
    ShowWindow(window, SW_SHOW);
    Pump();
    const auto switchTo = [&](bool fullScreen) {
        SetWindowLongPtrA(window, GWL_STYLE, (fullScreen ? WS_POPUP : WS_CAPTION | WS_SYSMENU) | WS_VISIBLE);
        SetWindowPos(window, nullptr, fullScreen ? 0 : 100, fullScreen ? 0 : 50, 320, 240,
                     SWP_NOZORDER | SWP_FRAMECHANGED);
        Pump();
    };
    QCursor::setPos(120, 80);
    QMenu menu;
    menu.addAction(QStringLiteral("item"));
    QDialog box;
    box.setModal(true);
    const struct {
        const char* what;
        QWidget* holder;
    } cases[] = {{"an open menu", &menu}, {"a modal box", &box}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.holder->show();
        Pump();
        g_pointerMoves.clear();
        switchTo(true);
        switchTo(false);
        EXPECT_TRUE(g_pointerMoves.empty()) << "the layout moved under the pointer";
        c.holder->hide();
        Pump();
        g_pointerMoves.clear();
        switchTo(true);
        switchTo(false);
        EXPECT_FALSE(g_pointerMoves.empty()) << "once it is gone, as before";
    }
}

// The window's size is the game's: in a window its size hints are fixed, so
// that no window manager maximises or resizes it; in full screen the screen
// sizes it. A full-screen window hidden (the tray disguise) and shown again
// comes back in full screen.
TEST_F(QtScreenTest, TheWindowsSizeIsTheGamesInEveryMode)
{
    QWindow* topLevel = nullptr;
    ShowWithProcedure(PlainProcedure, &topLevel);
    ASSERT_NE(topLevel, nullptr);
    const auto shown = [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->windowHandle() == topLevel)
                return widget;
        return static_cast<QWidget*>(nullptr);
    };
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->minimumSize(), shown()->size()) << "in a window";
    EXPECT_EQ(shown()->maximumSize(), shown()->size());

    SetWindowLongPtrA(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(window, nullptr, 0, 0, 320, 240, SWP_NOZORDER | SWP_FRAMECHANGED);
    Pump();
    EXPECT_TRUE(shown()->isFullScreen());
    EXPECT_EQ(shown()->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) << "in full screen";
    for (int round = 0; round < 2; ++round) {
        ShowWindow(window, SW_HIDE);
        Pump();
        EXPECT_FALSE(shown()->isVisible());
        ShowWindow(window, SW_SHOW);
        Pump();
        EXPECT_TRUE(shown()->isVisible()) << "shown again, round " << round;
        EXPECT_TRUE(shown()->isFullScreen());
    }

    SetWindowLongPtrA(window, GWL_STYLE, WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    SetWindowPos(window, nullptr, 100, 50, 320, 240, SWP_NOZORDER | SWP_FRAMECHANGED);
    Pump();
    EXPECT_EQ(shown()->minimumSize(), shown()->size()) << "back in a window";
    EXPECT_EQ(shown()->maximumSize(), shown()->size());
}

// The menu bar marks its current title (the one Enter opens in its keyboard
// mode, the one under the pointer), as on Windows: the desktop's own style
// marks a title only while its menu is open.
TEST_F(QtScreenTest, AMenuBarMarksItsCurrentTitle)
{
    HMENU bar = OneMenuBar("ファイル(&F)");
    SetMenu(window, bar);
    QMainWindow shown;
    platform::qt::MenuBarMirror mirror(*shown.menuBar(), window, [] {});
    mirror.Update();
    shown.show();
    Pump();
    QMenuBar* menuBar = shown.menuBar();
    const QImage plain = menuBar->grab().toImage();
    const QRect title = menuBar->actionGeometry(menuBar->actions().front());

    QMouseEvent move(QEvent::MouseMove, QPointF(title.center()), menuBar->mapToGlobal(QPointF(title.center())),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menuBar, &move);
    ASSERT_EQ(menuBar->activeAction(), menuBar->actions().front());
    const QImage marked = menuBar->grab().toImage();
    int changed = 0;
    for (int y = title.top(); y <= title.bottom(); ++y)
        for (int x = title.left(); x <= title.right(); ++x)
            changed += plain.pixel(x, y) != marked.pixel(x, y) ? 1 : 0;
    EXPECT_GT(changed, title.width() * title.height() / 3) << "the title is marked";
    SetMenu(window, nullptr);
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
