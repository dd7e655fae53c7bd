/*
 * Checks the message layer: posting, filtering and sending between threads, timers, window life
 * and state, queue status, the pump hook and message boxes. The fixture registers one window class
 * whose procedure writes each call into a log owned by the test body, so a test can act on a
 * window and then read what reached it. Posted messages stay in the queue until a test takes them,
 * and they reach the procedure only if it also dispatches them; sent ones run the procedure
 * directly. Handlers, hooks and several logs are global, so tests clear or restore them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/os/QuitSignals.h"
#include "platform/win32/Focus.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Sync.h"

namespace {

using namespace std::chrono_literals;

constexpr char kClassName[] = "TestWindow";
// As a window filter this value selects messages posted without a window, which a null filter does
// not single out.
const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

struct Call {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD thread;
};

// What one window's procedure saw; passed as the creation parameter.
struct WindowLog {
    std::vector<Call> calls;
    // Returned for WM_CREATE; -1 makes the creation fail.
    LRESULT createAnswer = 0;

    bool Saw(UINT message) const
    {
        for (const Call& call : calls)
            if (call.message == message)
                return true;
        return false;
    }
};

std::vector<HWND> g_destroyOrder;

// Answers wParam + lParam to WM_USER messages, so a send can check the result.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The log pointer is stored before it is read below, so WM_CREATE is itself recorded. Messages
    // that come earlier, and windows created without a log, find null here and leave no record.
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* log = reinterpret_cast<WindowLog*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (log != nullptr)
        log->calls.push_back(Call{message, wParam, lParam, GetCurrentThreadId()});
    // This list does not depend on a log, so it also covers windows whose log was null or has been
    // detached.
    if (message == WM_DESTROY)
        g_destroyOrder.push_back(window);
    if (message == WM_CREATE && log != nullptr)
        return log->createAnswer;
    if (message >= WM_USER)
        return static_cast<LRESULT>(wParam) + lParam;
    return DefWindowProcA(window, message, wParam, lParam);
}

// The constant differs from the sum RecordingProc would answer, so a send shows which procedure
// ran.
LRESULT ReplacementProc(HWND, UINT, WPARAM, LPARAM) { return 99; }

class Messages : public testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = kClassName;
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        // The previous test's TearDown destroys windows too and so adds to this list.
        g_destroyOrder.clear();
    }

    void TearDown() override
    {
        // The logs belonged to the test body and are gone by now.
        for (HWND window : m_windows) {
            // Destroying sends messages to the procedure, which would write through the dangling
            // log pointer if it were not cleared first. Windows the test already destroyed are
            // still listed; for those DestroyWindow just answers FALSE.
            SetWindowLongPtrA(window, GWLP_USERDATA, 0);
            DestroyWindow(window);
        }
        MSG message;
        // Empties the queue shared by all tests on this thread, including a leftover WM_QUIT, so
        // nothing leaks into the next test.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
        // Has to come last, since a class cannot be unregistered while one of its windows lives.
        EXPECT_TRUE(UnregisterClassA(kClassName, nullptr));
    }

    // The window keeps a pointer to the log, so the log must stay alive for as long as the window
    // can receive calls. A refused creation gives null and is not remembered for TearDown.
    HWND Create(WindowLog& log, LPCSTR title = "", HWND parent = nullptr)
    {
        HWND window = CreateWindowExA(0, kClassName, title, 0, 0, 0, 0, 0, parent, nullptr, nullptr, &log);
        if (window != nullptr)
            m_windows.push_back(window);
        return window;
    }

    // Removes messages without dispatching them, so the window procedure never sees them, and
    // returns just their kinds in queue order. It stops at the first empty peek and does not wait.
    static std::vector<UINT> TakeAll(HWND filter = nullptr)
    {
        std::vector<UINT> taken;
        MSG message;
        while (PeekMessageA(&message, filter, 0, 0, PM_REMOVE))
            taken.push_back(message.message);
        return taken;
    }

private:
    std::vector<HWND> m_windows;
};

TEST_F(Messages, PostedMessagesComeOutInOrderAndNoRemoveKeepsThem)
{
    WindowLog log;
    HWND window = Create(log);
    ASSERT_TRUE(PostMessageA(window, WM_USER + 1, 10, 20));
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 2, 0, 0));
    ASSERT_TRUE(PostMessageA(window, WM_USER + 3, 0, 0));

    MSG message{};
    // The second round must find the same first message, which shows that the peek left it in
    // place.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(message.hwnd, window);
        EXPECT_EQ(message.message, WM_USER + 1u);
        EXPECT_EQ(message.wParam, 10u);
        EXPECT_EQ(message.lParam, 20);
    }
    EXPECT_EQ(TakeAll(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

// GetKeyState moves on as the input messages are taken, so the Enter of a
// quick Alt+Enter still reads Alt held though Alt is up by then; a message
// only peeked at, or posted by the program itself, moves nothing. The plain
// Shift, Ctrl and Alt of a message stand for the left or right key by its
// scan code and extended-key flag.
TEST_F(Messages, KeyStateFollowsTheInputMessagesAsTheyAreTaken)
{
    WindowLog log;
    HWND window = Create(log);
    // Bits 16 to 23 of a key message's lParam hold the scan code.
    const LPARAM alt = 0x38 << 16;
    const LPARAM enter = 0x1C << 16;
    // The top bit of the 16-bit result means held.
    auto held = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    auto take = [&] {
        MSG message;
        return PeekMessageA(&message, window, 0, 0, PM_REMOVE) ? message.message : 0u;
    };

    const struct {
        UINT message;
        WPARAM key;
        LPARAM lParam;
        int recorded;
    } chord[] = {{WM_SYSKEYDOWN, VK_MENU, alt, VK_LMENU},
                 {WM_SYSKEYDOWN, VK_RETURN, enter, VK_RETURN},
                 {WM_SYSKEYUP, VK_RETURN, enter, VK_RETURN},
                 {WM_KEYUP, VK_MENU, alt, VK_LMENU}};
    // Each event goes two ways: RecordKeyEvent changes the live state at once, while the posted
    // message waits. After the loop the live state has Alt up again, yet the four messages are
    // still queued, so the two states can be told apart.
    for (const auto& event : chord) {
        platform::RecordKeyEvent(event.recorded, event.message == WM_SYSKEYDOWN);
        ASSERT_TRUE(platform::PostInputMessage(window, event.message, event.key, event.lParam));
    }
    EXPECT_EQ(GetAsyncKeyState(VK_MENU), 0) << "all up by now";
    MSG peeked;
    ASSERT_TRUE(PeekMessageA(&peeked, window, 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(held(VK_MENU)) << "nothing taken yet";
    // Each take moves the state on by one event: Alt down, Enter down, Enter up, Alt up.
    EXPECT_EQ(take(), WM_SYSKEYDOWN);
    EXPECT_TRUE(held(VK_MENU));
    EXPECT_TRUE(held(VK_LMENU));
    EXPECT_FALSE(held(VK_RMENU));
    EXPECT_EQ(take(), WM_SYSKEYDOWN);
    EXPECT_TRUE(held(VK_MENU) && held(VK_RETURN)) << "as Enter went down";
    EXPECT_EQ(take(), WM_SYSKEYUP);
    EXPECT_EQ(take(), WM_KEYUP);
    EXPECT_FALSE(held(VK_MENU) || held(VK_RETURN));

    // Both Shift keys differ by scan code, 0x2A left and 0x36 right. Ctrl shares 0x1D and Alt
    // shares 0x38 between the sides, so there bit 24, the extended-key flag, picks the right one.
    const struct {
        WPARAM key;
        LPARAM lParam;
        int sided;
    } sides[] = {{VK_SHIFT, 0x2A << 16, VK_LSHIFT},
                 {VK_SHIFT, 0x36 << 16, VK_RSHIFT},
                 {VK_CONTROL, 0x1D << 16, VK_LCONTROL},
                 {VK_CONTROL, 0x1D << 16 | 1 << 24, VK_RCONTROL},
                 {VK_MENU, alt | 1 << 24, VK_RMENU}};
    for (const auto& side : sides) {
        ASSERT_TRUE(platform::PostInputMessage(window, WM_KEYDOWN, side.key, side.lParam));
        take();
        EXPECT_TRUE(held(side.sided)) << side.sided;
    }
    ASSERT_TRUE(PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0));
    take();
    EXPECT_FALSE(held(VK_ESCAPE)) << "the program's own post";
    // The loop above left all five sided keys held without a release, so taking this one message
    // has to clear them all.
    ASSERT_TRUE(platform::PostInputMessage(window, WM_KILLFOCUS, 0, 0));
    take();
    for (const auto& side : sides)
        EXPECT_FALSE(held(side.sided)) << "the keyboard went elsewhere";
}

// The active window follows the desktop's activation messages as they are
// taken: another program taking the keyboard clears it, and a window gone
// is active no more.
TEST_F(Messages, TheActiveWindowFollowsTheActivationMessagesAsTheyAreTaken)
{
    WindowLog log;
    HWND window = Create(log);
    auto take = [&] {
        MSG message;
        ASSERT_TRUE(PeekMessageA(&message, window, 0, 0, PM_REMOVE));
    };
    EXPECT_EQ(GetActiveWindow(), nullptr) << "before the first";
    // All three changes are queued before the first is taken. If posting itself moved the state,
    // the next check would already find the window active.
    ASSERT_TRUE(platform::PostInputMessage(window, WM_ACTIVATEAPP, TRUE, 0));
    ASSERT_TRUE(platform::PostInputMessage(window, WM_ACTIVATEAPP, FALSE, 0));
    ASSERT_TRUE(platform::PostInputMessage(window, WM_ACTIVATEAPP, TRUE, 0));
    EXPECT_EQ(GetActiveWindow(), nullptr) << "nothing taken yet";
    take();
    EXPECT_EQ(GetActiveWindow(), window);
    take();
    EXPECT_EQ(GetActiveWindow(), nullptr) << "another program has the keyboard";
    take();
    EXPECT_EQ(GetActiveWindow(), window) << "back";
    DestroyWindow(window);
    EXPECT_EQ(GetActiveWindow(), nullptr) << "gone";
}

TEST_F(Messages, FiltersSelectByWindowAndRange)
{
    WindowLog logA, logB;
    HWND a = Create(logA);
    HWND b = Create(logB);
    PostMessageA(a, WM_USER + 1, 0, 0);
    PostMessageA(b, WM_USER + 2, 0, 0);
    PostMessageA(nullptr, WM_USER + 3, 0, 0);
    PostMessageA(a, WM_KEYDOWN, 0, 0);

    // A range of 0 to 0 means no limit. In the last case window a holds only WM_USER + 1 and a key
    // message, both outside the range, while the thread message WM_USER + 3 is inside it but
    // belongs to no window.
    struct Case {
        HWND window;
        UINT min, max;
        UINT expected; // WM_NULL: nothing matches
    } cases[] = {
        {nullptr, 0, 0, WM_USER + 1},
        {b, 0, 0, WM_USER + 2},
        {kThreadMessagesOnly, 0, 0, WM_USER + 3},
        {nullptr, WM_KEYFIRST, WM_KEYLAST, WM_KEYDOWN},
        {a, WM_USER + 2, WM_USER + 5, WM_NULL},
    };
    // Peeking without removal gives every case the same four messages, which the count after the
    // loop confirms.
    for (const Case& c : cases) {
        MSG message{};
        BOOL found = PeekMessageA(&message, c.window, c.min, c.max, PM_NOREMOVE);
        EXPECT_EQ(found ? message.message : WM_NULL, c.expected);
    }
    EXPECT_EQ(TakeAll().size(), 4u);
}

TEST_F(Messages, BadWindowFilterFails)
{
    WindowLog log;
    HWND window = Create(log);
    DestroyWindow(window);
    MSG message;
    // A peek can only say FALSE for a dead window, whereas GetMessageA answers -1, distinct from
    // the 0 that stands for WM_QUIT.
    EXPECT_FALSE(PeekMessageA(&message, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetMessageA(&message, window, 0, 0), -1);
    EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
}

TEST_F(Messages, QuitComesAfterEarlierPostsAndPassesAnyFilter)
{
    WindowLog log;
    HWND window = Create(log);
    PostMessageA(window, WM_USER, 0, 0);
    // The quit was requested after the post, so the post is delivered first; GetMessageA then
    // answers 0 and the exit code 3 arrives in wParam.
    PostQuitMessage(3);

    MSG message{};
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 1);
    EXPECT_EQ(message.message, WM_USER);
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 0);
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);

    PostQuitMessage(5);
    // Both the window and the range exclude WM_QUIT, yet it is returned. Taking it uses it up, as
    // the empty peek below shows.
    ASSERT_TRUE(PeekMessageA(&message, window, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Messages, PostsFromManyThreadsAllArriveInEachThreadsOrder)
{
    WindowLog log;
    HWND window = Create(log);
    const DWORD mainThread = GetCurrentThreadId();
    constexpr int kThreads = 8;
    constexpr int kPosts = 250;

    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        // Every message carries its number in wParam and its thread in lParam, so the receiver can
        // check each thread's order without assuming one between threads. The total of 8 * 250 =
        // 2000 stays below the queue limit of 10000.
        workers.emplace_back([=] {
            for (int i = 0; i < kPosts; ++i) {
                // Window and thread messages share the one queue and its order.
                BOOL posted = i % 2 == 0 ? PostMessageA(window, WM_USER, i, t)
                                         : PostThreadMessageA(mainThread, WM_USER, i, t);
                ASSERT_TRUE(posted);
            }
        });
    }
    std::vector<int> next(kThreads, 0);
    for (int received = 0; received < kThreads * kPosts; ++received) {
        MSG message{};
        ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), 1);
        ASSERT_EQ(message.message, WM_USER);
        // Holds the number due next from that thread; a lost, repeated or swapped message breaks
        // the match.
        int& expected = next.at(static_cast<size_t>(message.lParam));
        EXPECT_EQ(message.wParam, static_cast<WPARAM>(expected));
        ++expected;
    }
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(next, std::vector<int>(kThreads, kPosts));
}

TEST_F(Messages, PostingStopsAtTheQueueLimit)
{
    WindowLog log;
    HWND window = Create(log);
    // The queue takes exactly 10000 messages; the next post is refused rather than pushing out an
    // old one, and draining makes room again.
    for (int i = 0; i < 10000; ++i)
        ASSERT_TRUE(PostMessageA(window, WM_USER, 0, 0));
    EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    EXPECT_EQ(TakeAll().size(), 10000u);
    EXPECT_TRUE(PostMessageA(window, WM_USER, 0, 0));
}

TEST_F(Messages, SendOnTheOwnerThreadCallsAtOnce)
{
    WindowLog log;
    HWND window = Create(log);
    // No message loop runs here, so the answer 40 + 2 = 42 can only come from a direct call of the
    // procedure. Once the window is gone, the same send answers 0.
    EXPECT_EQ(SendMessageA(window, WM_USER, 40, 2), 42);
    EXPECT_TRUE(log.Saw(WM_USER));
    DestroyWindow(window);
    EXPECT_EQ(SendMessageA(window, WM_USER, 40, 2), 0);
}

TEST_F(Messages, SendFromAnotherThreadRunsOnTheOwnerAndReturnsItsResult)
{
    WindowLog log;
    HWND window = Create(log);
    std::thread worker([window] {
        // Blocks until the owner thread looks at its queue. The result is then posted back, so it
        // travels to the main thread as an ordinary message.
        LRESULT result = SendMessageA(window, WM_USER + 1, 40, 2);
        PostMessageA(window, WM_USER + 2, static_cast<WPARAM>(result), 0);
    });
    MSG message{};
    // While waiting, this call runs the sent WM_USER + 1 inside itself and does not return it; it
    // returns only for the posted WM_USER + 2.
    ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), 1);
    worker.join();
    EXPECT_EQ(message.message, WM_USER + 2u);
    EXPECT_EQ(message.wParam, 42u);
    ASSERT_FALSE(log.calls.empty());
    // The posted message was taken but never dispatched, so the sent one is still the last call in
    // the log.
    EXPECT_EQ(log.calls.back().message, WM_USER + 1u);
    EXPECT_EQ(log.calls.back().thread, GetCurrentThreadId());
}

TEST_F(Messages, SenderIsReleasedWhenTheWindowDiesFirst)
{
    WindowLog log;
    HWND window = Create(log);
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        EXPECT_EQ(SendMessageA(window, WM_USER, 40, 2), 0);
        returned = true;
    });
    // The high word reports what is waiting now. Destroying the window before the send has arrived
    // would test a send to a dead window instead of a pending one.
    while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE))
        std::this_thread::sleep_for(1ms);
    DestroyWindow(window);
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
    // Returns only if the blocked sender was let go; its send answers 0 and the procedure never
    // saw the message.
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(log.Saw(WM_USER));
}

TEST_F(Messages, WindowTimerComesAfterPostsOncePerPeriodUntilKilled)
{
    WindowLog log;
    HWND window = Create(log);
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(SetTimer(window, 7, 10, nullptr), 7u);

    MSG message{};
    ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), 1);
    // The bound is 1 ms below the period of 10 ms, which leaves room for rounding in the timer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 9ms);
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(message.wParam, 7u);

    // Overdue by several periods, the timer is still one message, and a
    // posted message goes first.
    std::this_thread::sleep_for(30ms);
    PostMessageA(window, WM_USER, 0, 0);
    EXPECT_EQ(TakeAll(), (std::vector<UINT>{WM_USER, WM_TIMER}));

    // The first kill finds the timer, the second has nothing left to remove.
    EXPECT_TRUE(KillTimer(window, 7));
    EXPECT_FALSE(KillTimer(window, 7));
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(TakeAll().empty());
}

std::vector<UINT_PTR> g_timerCallbacks;
void RecordTimer(HWND, UINT message, UINT_PTR id, DWORD) { g_timerCallbacks.push_back(id); }

TEST_F(Messages, ThreadTimerCallsItsCallbackThroughDispatch)
{
    g_timerCallbacks.clear();
    // Without a window the passed id 0 is not kept; the call picks an id and returns it, and that
    // id is needed to kill the timer.
    UINT_PTR id = SetTimer(nullptr, 0, 10, RecordTimer);
    ASSERT_NE(id, 0u);
    // The long period of 1000 ms keeps this timer from firing before it is killed, so the message
    // awaited below belongs to the first one.
    UINT_PTR second = SetTimer(nullptr, 0, 1000, RecordTimer);
    EXPECT_NE(second, id) << "every thread timer gets its own id";
    EXPECT_TRUE(KillTimer(nullptr, second));

    MSG message{};
    ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), 1);
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_EQ(message.message, WM_TIMER);
    DispatchMessageA(&message);
    EXPECT_EQ(g_timerCallbacks, std::vector<UINT_PTR>{id});

    EXPECT_TRUE(KillTimer(nullptr, id));
    // The same message is dispatched a second time. The callback count stays at 1, so dispatch
    // depends on the timer being alive and not on the message alone.
    DispatchMessageA(&message);
    EXPECT_EQ(g_timerCallbacks.size(), 1u) << "a killed timer no longer calls back";
}

TEST_F(Messages, PostedTimerMessageCannotCallAnArbitraryFunction)
{
    g_timerCallbacks.clear();
    WindowLog log;
    HWND window = Create(log);
    // lParam is where a timer message carries its callback, but no SetTimer call stands behind
    // this one, so dispatching it must leave the callback list empty.
    PostMessageA(window, WM_TIMER, 1, reinterpret_cast<LPARAM>(RecordTimer));
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageA(&message);
    EXPECT_TRUE(g_timerCallbacks.empty());
}

TEST_F(Messages, DestroyWindowDropsItsMessagesAndTimers)
{
    WindowLog log, otherLog;
    HWND window = Create(log);
    HWND other = Create(otherLog);
    SetTimer(window, 1, 10, nullptr);
    PostMessageA(window, WM_USER + 1, 0, 0);
    PostMessageA(other, WM_USER + 2, 0, 0);
    PostMessageA(window, WM_USER + 3, 0, 0);

    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(log.Saw(WM_DESTROY));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    // Twice the timer's period, so a timer that survived its window would show up in the queue.
    // What remains is the other window's message alone.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(TakeAll(), std::vector<UINT>{WM_USER + 2});
}

TEST_F(Messages, OnlyTheOwningThreadMayDestroyAWindow)
{
    WindowLog log;
    HWND window = Create(log);
    // The refusal depends on the calling thread; TearDown later destroys the same window from the
    // owner thread.
    std::thread([window] { EXPECT_FALSE(DestroyWindow(window)); }).join();
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(Messages, CreatePassesItsParameterAndFailsWhenCreateAnswersMinusOne)
{
    WindowLog log;
    HWND window = Create(log, "Title");
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(log.calls.empty());
    EXPECT_EQ(log.calls.front().message, WM_CREATE);

    WindowLog refusing;
    // The window exists while WM_CREATE runs, so refusing it still brings a WM_DESTROY to the log
    // before the creation answers null.
    refusing.createAnswer = -1;
    EXPECT_EQ(Create(refusing, "Refused"), nullptr);
    EXPECT_TRUE(refusing.Saw(WM_DESTROY));
    EXPECT_EQ(FindWindowA(nullptr, "Refused"), nullptr);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(Messages, DestroyingAnOwnerDestroysItsOwnedWindowsFirst)
{
    WindowLog ownerLog, ownedLog;
    HWND owner = Create(ownerLog);
    // Made without WS_CHILD, so the parent argument names an owner. The owned window must appear
    // first in the list although only the owner was destroyed.
    HWND owned = Create(ownedLog, "", owner);
    DestroyWindow(owner);
    EXPECT_EQ(g_destroyOrder, (std::vector<HWND>{owned, owner}));
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(Messages, CloseGoesToDefWindowProcWhichDestroys)
{
    WindowLog log;
    HWND window = Create(log);
    // WM_CLOSE lies below WM_USER, so RecordingProc hands it to DefWindowProcA. A send is finished
    // when it returns, so the window can be checked at once.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Messages, FindWindowMatchesClassAndTitleWithoutCase)
{
    WindowLog log;
    HWND music = Create(log, "MUSIC");
    // A null class or title matches anything; if both are given, both must match, so a right title
    // under a wrong class finds nothing.
    struct Case {
        LPCSTR className;
        LPCSTR title;
        bool found;
    } cases[] = {
        {kClassName, "MUSIC", true}, {"testwindow", nullptr, true}, {nullptr, "music", true},
        {kClassName, "Other", false}, {"Other", "MUSIC", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindWindowA(c.className, c.title), c.found ? music : nullptr)
            << (c.className ? c.className : "-") << " / " << (c.title ? c.title : "-");
}

TEST_F(Messages, WindowStateIsKept)
{
    WindowLog log;
    HWND window = Create(log, "Title");

    EXPECT_FALSE(IsWindowVisible(window));
    // ShowWindow answers whether the window was visible before the call, not whether it succeeded:
    // FALSE on the first show, TRUE on the next.
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(ShowWindow(window, SW_SHOWMINIMIZED));
    EXPECT_TRUE(IsIconic(window));
    ShowWindow(window, SW_RESTORE);
    EXPECT_FALSE(IsIconic(window));
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(window));

    RECT rect{};
    MoveWindow(window, 10, 20, 800, 600, TRUE);
    // SWP_NOMOVE makes the 0, 0 position ignored. The corner stays at 10, 20 and only the size
    // changes, which gives right 10 + 640 = 650 and bottom 20 + 480 = 500.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 640, 480, SWP_NOMOVE);
    ASSERT_TRUE(GetWindowRect(window, &rect));
    EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::vector<LONG>{10, 20, 650, 500}));
    ASSERT_TRUE(GetClientRect(window, &rect));
    // The client area equals the full 640 by 480, so no border or title bar is subtracted.
    EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<LONG>{0, 0, 640, 480}));
    EXPECT_TRUE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // Room for four bytes and the terminator: two of the three double-byte characters fit and the
    // third is left out whole.
    char text[5];
    EXPECT_TRUE(SetWindowTextA(window, "\x83\x65\x83\x58\x83\x67")); // three double-byte characters
    EXPECT_EQ(GetWindowTextA(window, text, sizeof(text)), 4);
    EXPECT_STREQ(text, "\x83\x65\x83\x58");
}

TEST_F(Messages, ChildCoordinatesAddUpThroughTheirParents)
{
    WindowLog log;
    HWND top = Create(log);
    MoveWindow(top, 100, 50, 400, 300, TRUE);
    // These two are not made through Create, so they have no log and TearDown does not list them;
    // they have to go when top is destroyed.
    HWND page = CreateWindowExA(0, kClassName, "", WS_CHILD, 10, 20, 200, 100, top, nullptr, nullptr, nullptr);
    HWND control = CreateWindowExA(0, kClassName, "", WS_CHILD, 5, 6, 30, 8, page, nullptr, nullptr, nullptr);

    POINT points[2] = {{0, 0}, {1, 2}};
    // The control's origin on the screen is 100 + 10 + 5 = 115 across and 50 + 20 + 6 = 76 down.
    // The return value packs the shift applied to the points, x in the low word and y in the high
    // word.
    EXPECT_EQ(MapWindowPoints(control, nullptr, points, 2), 115 | (76 << 16));
    EXPECT_EQ(points[0].x, 115);
    EXPECT_EQ(points[0].y, 76);
    EXPECT_EQ(points[1].x, 116);
    EXPECT_EQ(points[1].y, 78);
    POINT point{115, 76};
    // From the screen back into page, whose origin is 110, 70: 115 - 110 = 5 and 76 - 70 = 6.
    MapWindowPoints(nullptr, page, &point, 1);
    EXPECT_EQ(point.x, 5);
    EXPECT_EQ(point.y, 6);
    point = {0, 0};
    // Going down to the control subtracts its offset within top, 10 + 5 and 20 + 6. As 16-bit
    // words, -15 is 0xFFF1 and -26 is 0xFFE6.
    EXPECT_EQ(MapWindowPoints(top, control, &point, 1), 0xFFF1 | (0xFFE6 << 16)) << "negative offsets as words";
    EXPECT_EQ(point.x, -15);
    EXPECT_EQ(point.y, -26);

    EXPECT_EQ(GetParent(control), page);
    EXPECT_EQ(GetParent(top), nullptr);
    // The answer is the former parent; null means the change was refused and the old parent stays.
    EXPECT_EQ(SetParent(control, top), page);
    EXPECT_EQ(GetParent(control), top);
    RECT rect{};
    GetWindowRect(control, &rect);
    EXPECT_EQ((std::vector<LONG>{rect.left, rect.top}), (std::vector<LONG>{5, 6})) << "same numbers, new parent";
    EXPECT_EQ(SetParent(control, reinterpret_cast<HWND>(uintptr_t{0x7FFFFFF0})), nullptr);
    EXPECT_EQ(GetParent(control), top) << "an unknown parent is refused";
}

TEST_F(Messages, SubclassingReplacesTheProcedure)
{
    WindowLog log;
    HWND window = Create(log);
    auto previous = SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ReplacementProc));
    EXPECT_EQ(previous, reinterpret_cast<LONG_PTR>(RecordingProc));
    EXPECT_EQ(SendMessageA(window, WM_USER, 1, 1), 99);
    // The returned value is the old procedure, so writing it back restores it: the send answers 1
    // + 1 = 2 again instead of 99.
    SetWindowLongPtrA(window, GWLP_WNDPROC, previous);
    EXPECT_EQ(SendMessageA(window, WM_USER, 1, 1), 2);
}

TEST_F(Messages, ClassesRegisterOnceAndStayWhileWindowsLive)
{
    WNDCLASSEXA duplicate{};
    duplicate.cbSize = sizeof(duplicate);
    duplicate.lpfnWndProc = RecordingProc;
    // The fixture's class name in capitals; class names are compared without case, so this counts
    // as a duplicate.
    duplicate.lpszClassName = "TESTWINDOW";
    EXPECT_EQ(RegisterClassExA(&duplicate), 0);

    WindowLog log;
    HWND window = Create(log);
    EXPECT_FALSE(UnregisterClassA(kClassName, nullptr));
    DestroyWindow(window);
}

TEST_F(Messages, QueueStatusReportsWaitingKinds)
{
    WindowLog log;
    HWND window = Create(log);
    // Reading the status clears the record of what is new, so the low word checked next reflects
    // only the key message posted after it.
    GetQueueStatus(QS_ALLINPUT);
    PostMessageA(window, WM_KEYDOWN, 0, 0);
    DWORD status = GetQueueStatus(QS_ALLINPUT);
    // The high word tells which kinds are waiting now, the low word which arrived since the last
    // call. The second reading keeps the first and loses the second.
    EXPECT_EQ(HIWORD(status), QS_KEY);
    EXPECT_EQ(LOWORD(status), QS_KEY);
    status = GetQueueStatus(QS_ALLINPUT);
    EXPECT_EQ(HIWORD(status), QS_KEY);
    EXPECT_EQ(LOWORD(status), 0u) << "nothing new since the last call";
    EXPECT_EQ(HIWORD(GetQueueStatus(QS_MOUSE)), 0u);

    TakeAll();
    EXPECT_EQ(HIWORD(GetQueueStatus(QS_ALLINPUT)), 0u);
    PostQuitMessage(0);
    // A pending quit counts as a posted message.
    EXPECT_EQ(HIWORD(GetQueueStatus(QS_ALLINPUT)), QS_POSTMESSAGE);
}

std::vector<bool> g_pumpCalls;
HWND g_pumpTarget = nullptr;
void RecordPump(bool mayBlock)
{
    // The flag tells a peek from a blocking get. Posting only in the blocking case leaves the peek
    // empty-handed but gives GetMessageA something to return; without it that call would wait
    // forever.
    g_pumpCalls.push_back(mayBlock);
    // An event loop turns its events into posted messages.
    if (mayBlock)
        PostMessageA(g_pumpTarget, WM_USER + 9, 0, 0);
}

TEST_F(Messages, PumpHookRunsFirstAndOnlyOnTheMainThread)
{
    WindowLog log;
    g_pumpTarget = Create(log);
    g_pumpCalls.clear();
    SetMessagePumpHook(RecordPump);
    // The destructor removes the hook even when a fatal check leaves the test early, and it does
    // so before TearDown peeks at the queue.
    struct Uninstall {
        ~Uninstall() { SetMessagePumpHook(nullptr); }
    } uninstall;

    MSG message{};
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(g_pumpCalls, std::vector<bool>{false});

    ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), 1);
    EXPECT_EQ(message.message, WM_USER + 9u);
    EXPECT_EQ(g_pumpCalls, (std::vector<bool>{false, true}));

    std::thread([] {
        MSG workerMessage;
        PeekMessageA(&workerMessage, nullptr, 0, 0, PM_REMOVE);
    }).join();
    // The worker's peek added no third entry to the two made by the main thread.
    EXPECT_EQ(g_pumpCalls.size(), 2u);
}

// ---- Message boxes ----

TEST(MessageBox, DefaultHandlerPrintsAndDeclines)
{
    // With no one to ask, the default handler gives the declining answer of the button set,
    // whatever the icon or default button flags say. MB_OK has only OK to give, and an unknown set
    // answers 0.
    struct Case {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNO | MB_ICONINFORMATION, IDNO},
        {MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_TOPMOST, IDNO},
        {MB_YESNOCANCEL, IDCANCEL},
        {MB_RETRYCANCEL | MB_ICONERROR, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {0x7, 0}, // not a button set
    };
    for (const Case& c : cases) {
        // Each case prints to stderr; capturing keeps that out of the test output, and every
        // capture must be ended before the next one starts.
        testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer) << std::hex << c.type;
        testing::internal::GetCapturedStderr();
    }

    testing::internal::CaptureStderr();
    // Caption and text go in as double-byte strings and come out converted, as one line with the
    // caption first.
    MessageBoxA(nullptr, "\x83\x41", "\x8a\x6d\x94\x46", MB_OK); // ア, 確認
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "確認: ア\n");
}

struct BoxSeen {
    std::string text, caption;
    UINT type = 0;
};
BoxSeen g_boxSeen;
int AnswerYes(HWND, const char* text, const char* caption, UINT type)
{
    // Building a string from a null pointer is undefined, so this handler relies on MessageBoxA to
    // replace a null text with an empty one, as HandlerIsReplaceable checks.
    g_boxSeen = BoxSeen{text, caption, type};
    return IDYES;
}

// How a quit reaches a box: WM_QUIT a modal loop left behind, a quit
// signal nobody has taken yet, or either coming while the box shows (the
// screen's box closes itself for it and answers its declining button).
// Whichever, the program is ending: no box waits and none answers.
TEST(MessageBox, WhileTheProgramQuitsNoBoxWaitsOrAnswers)
{
    // The handler is a plain function pointer, so its lambda cannot capture; static variables
    // carry the count and the action into it.
    static int shown = 0;
    static void (*quitWhileShown)() = nullptr;
    const MessageBoxHandler previous = SetMessageBoxHandler([](HWND, const char*, const char*, UINT) {
        ++shown;
        if (quitWhileShown != nullptr)
            quitWhileShown();
        return IDYES;
    });
    // A quit already waiting keeps the handler from being called, so 0 boxes are shown. One that
    // comes during the box lets it show once but discards its answer.
    const struct {
        const char* name;
        void (*quitBefore)();
        void (*quitWhileShown)();
        int shown;
    } cases[] = {
        {"WM_QUIT waits", [] { PostQuitMessage(0); }, nullptr, 0},
        {"a signal waits", [] { raise(SIGTERM); }, nullptr, 0},
        {"WM_QUIT posted while shown", nullptr, [] { PostQuitMessage(0); }, 1},
        {"a signal while shown", nullptr, [] { raise(SIGTERM); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to precede raise, since an uncaught SIGTERM would end the test process.
        platform::CatchQuitSignals();
        shown = 0;
        quitWhileShown = c.quitWhileShown;
        if (c.quitBefore != nullptr)
            c.quitBefore();
        // The handler answers IDYES, so 0 shows that its answer was dropped or never asked for.
        EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_YESNO), 0);
        EXPECT_EQ(shown, c.shown);
        MSG message;
        // A signal must turn up as WM_QUIT as well. Removing it here ends the quitting state,
        // which the box below depends on.
        ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "left for the loop outside";
        EXPECT_EQ(message.message, WM_QUIT);
        // Otherwise the next box would start another quit from inside the handler.
        quitWhileShown = nullptr;
        EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_YESNO), IDYES) << "once the quit is taken, boxes answer again";
    }
    SetMessageBoxHandler(previous);
}

TEST(MessageBox, HandlerIsReplaceable)
{
    MessageBoxHandler previous = SetMessageBoxHandler(AnswerYes);
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, "Q", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(g_boxSeen.text, "");
    EXPECT_EQ(g_boxSeen.caption, "Q");
    EXPECT_EQ(g_boxSeen.type, MB_YESNO | MB_ICONQUESTION);
    // Setting a handler returns the one it replaces, which proves AnswerYes was still installed.
    EXPECT_EQ(SetMessageBoxHandler(previous), AnswerYes);

    // Null selects the default handler, so the same question now gets IDNO instead of IDYES.
    SetMessageBoxHandler(nullptr); // back to the default
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_YESNO), IDNO);
    testing::internal::GetCapturedStderr();
    SetMessageBoxHandler(previous);
}

} // namespace
