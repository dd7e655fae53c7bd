/*
 * Implements windows, message queues and timers behind Win32 function names, using C++ threads,
 * condition variables and an optional screen backend. A thread gets its Queue on first use; a
 * window or timer belongs to the queue of the thread that made it, and the mutex in State guards
 * these records. Posted messages wait until PeekMessageA or GetMessageA takes them, and
 * DispatchMessageA then passes them to the window procedure. A send from another thread goes into
 * a separate list and blocks its sender until the owner runs it inside PeekMessageA or
 * GetMessageA, or until the owner ends.
 */
#include "platform/win32/Messages.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/win32/Clock.h"
#include "platform/win32/ScreenBackend.h"
#include "platform/win32/Strings.h"
#include "platform/win32/Sync.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr size_t kPostedMessageLimit = 10000;
// How long a wait lasts between two calls of the pump hook.
constexpr auto kPumpHookInterval = std::chrono::milliseconds(10);
// Filter value that selects messages with no window. Handles given out by CreateWindowExA start
// just above 0x10000 and grow by 4, so they do not meet this value in practice.
const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

// A SendMessageA from another thread, waiting for the owner to run it.
struct SentCall {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::function<LRESULT()> function; // set instead of a window message
    LRESULT result = 0;
    bool done = false;
    // Waited on with the global mutex, with done as the condition, so a wakeup before the result
    // is stored does no harm.
    std::condition_variable finished;
};

// A timer produces no stored message. It is just a due time, and TakeMessage makes up the WM_TIMER
// when someone asks, so a slow thread does not pile up ticks.
struct Timer {
    HWND window;
    UINT_PTR id;
    std::chrono::milliseconds period;
    TIMERPROC callback;
    SteadyClock::time_point due;
};

// Held by shared_ptr from the thread itself, from State::queues and from each of the thread's
// windows.
struct Queue {
    DWORD threadId = 0;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentCall>> sent;
    std::vector<Timer> timers;
    bool quitPending = false;
    int exitCode = 0;
    // QS_ bits for what arrived since the last look. TakeMessage clears them all, GetQueueStatus
    // just the ones it was asked about.
    UINT newKinds = 0;
    LONG lastMessageTime = 0;
    UINT_PTR lastThreadTimerId = 0;
    // Signalled for a post, a quit request or a sent call. Timers need no signal, since SetTimer
    // and KillTimer work on the calling thread's own queue and that thread cannot be waiting at
    // the same time.
    std::condition_variable changed;
};

struct WindowClass {
    std::string name;
    ATOM atom;
    WNDPROC procedure;
};

// The class name and procedure are copied in at creation, so the record does not depend on the
// class list, whose elements move as it grows or shrinks.
struct Window {
    std::shared_ptr<Queue> queue;
    std::string className;
    WNDPROC procedure = nullptr;
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    // Relative to the parent for a WS_CHILD window, otherwise in screen coordinates; ScreenOrigin
    // adds the corners up on that basis.
    RECT rect{};
    HWND parent = nullptr; // the owner, unless WS_CHILD makes it the parent
    LONG_PTR userData = 0;
    // Set once by DestroyWindow, so a second call made from the WM_DESTROY handler returns FALSE
    // instead of recursing.
    bool destroying = false;
};

// Everything above is guarded by the one mutex; window procedures and timer
// callbacks are always called with it released, since they call back in.
struct State {
    std::mutex mutex;
    std::map<HWND, Window> windows; // handles only grow, so this is creation order
    std::vector<WindowClass> classes;
    std::unordered_map<DWORD, std::shared_ptr<Queue>> queues;
    uintptr_t lastHandle = 0x10000;
    ATOM lastAtom = 0xC000;
};

// Never destroyed: detached worker threads may still post during exit.
State& Global()
{
    static State* state = new State;
    return *state;
}

std::atomic<void (*)(bool)> g_pumpHook{nullptr};
// Set while the hook runs on this thread, so that message calls made from inside the hook do not
// start it again.
thread_local bool t_inPumpHook = false;

// On Linux the first thread's kernel id equals the process id. The test depends on
// GetCurrentThreadId returning that kernel id.
bool IsMainThread() { return GetCurrentThreadId() == static_cast<DWORD>(getpid()); }

// ---- Queues ----

void ForgetWindowLocked(State& state, std::map<HWND, Window>::iterator window)
{
    HWND handle = window->first;
    Queue& queue = *window->second.queue;
    std::erase_if(queue.posted, [handle](const MSG& message) { return message.hwnd == handle; });
    std::erase_if(queue.timers, [handle](const Timer& timer) { return timer.window == handle; });
    for (auto& [other, record] : state.windows)
        if (record.parent == handle)
            record.parent = nullptr;
    state.windows.erase(window);
}

// A thread's windows die with it, and whoever waits on them is released.
void RetireQueue(const std::shared_ptr<Queue>& queue)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    state.queues.erase(queue->threadId);
    for (auto it = state.windows.begin(); it != state.windows.end();) {
        // The successor is taken first because ForgetWindowLocked erases the current element.
        // Erasing from a std::map leaves the other iterators valid.
        auto next = std::next(it);
        if (it->second.queue == queue)
            ForgetWindowLocked(state, it);
        it = next;
    }
    // Senders still waiting get the initial result, 0. Without this they would block forever on a
    // thread that has ended.
    for (auto& call : queue->sent) {
        call->done = true;
        call->finished.notify_all();
    }
    queue->sent.clear();
}

// A queue may exist before its thread first asks for it: calls handed to the
// main thread wait there.
std::shared_ptr<Queue> QueueOfLocked(State& state, DWORD threadId)
{
    std::shared_ptr<Queue>& queue = state.queues[threadId];
    if (!queue) {
        queue = std::make_shared<Queue>();
        queue->threadId = threadId;
    }
    return queue;
}

// Its destructor runs at thread exit and retires the queue. A thread that never asked for a queue
// holds a null pointer here and has nothing to retire.
struct ThreadQueue {
    std::shared_ptr<Queue> queue;
    ~ThreadQueue()
    {
        if (queue)
            RetireQueue(queue);
    }
};
thread_local ThreadQueue t_queue;

// Call without holding the mutex.
const std::shared_ptr<Queue>& CurrentQueue()
{
    if (!t_queue.queue) {
        State& state = Global();
        std::lock_guard lock(state.mutex);
        // Adopts a queue another thread may already have made for this id, including calls waiting
        // in it. A fresh Queue here would cut those senders off.
        t_queue.queue = QueueOfLocked(state, GetCurrentThreadId());
    }
    return t_queue.queue;
}

UINT KindOf(UINT message)
{
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST)
        return QS_KEY;
    // Must come before the range test below, because WM_MOUSEMOVE lies inside the mouse range and
    // would otherwise count as a button message.
    if (message == WM_MOUSEMOVE)
        return QS_MOUSEMOVE;
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
        return QS_MOUSEBUTTON;
    if (message == WM_PAINT)
        return QS_PAINT;
    return QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
}

// The time is stamped when the MSG is built: at the post for posted messages, but at retrieval for
// WM_QUIT and WM_TIMER. The point is always 0,0.
MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MSG{window, message, wParam, lParam, timeGetTime(), POINT{0, 0}};
}

// Returns false without storing anything once 10000 messages are waiting, and the PostMessageA or
// PostThreadMessageA call that led here then returns FALSE. The caller holds the mutex.
bool PostLocked(Queue& queue, const MSG& message)
{
    if (queue.posted.size() >= kPostedMessageLimit)
        return false;
    queue.posted.push_back(message);
    queue.newKinds |= KindOf(message.message);
    queue.changed.notify_all();
    return true;
}

// A null window accepts every target, kThreadMessagesOnly accepts messages without a window, and
// any other handle must match exactly, so messages for its children do not pass. A range of 0 to 0
// means no limit; otherwise both ends are included.
struct Filter {
    HWND window;
    UINT min;
    UINT max;

    bool Matches(HWND target, UINT message) const
    {
        if (window == kThreadMessagesOnly ? target != nullptr : window != nullptr && target != window)
            return false;
        return (min == 0 && max == 0) || (message >= min && message <= max);
    }
};

bool HasPostedMatch(const Queue& queue, const Filter& filter)
{
    // A pending quit passes every filter, as it does in TakeMessage. If the two disagreed,
    // GetMessageA could wait although a quit was ready, or loop without waiting.
    return queue.quitPending || std::any_of(queue.posted.begin(), queue.posted.end(), [&](const MSG& message) {
               return filter.Matches(message.hwnd, message.message);
           });
}

// Returns the timer with the smallest due time, whether or not it is due yet; on a tie the one
// nearer the front of the list wins. The pointer goes into the vector, so it is good only while
// the mutex is held and the list is unchanged.
Timer* EarliestTimer(Queue& queue, const Filter& filter)
{
    Timer* earliest = nullptr;
    for (Timer& timer : queue.timers)
        if (filter.Matches(timer.window, WM_TIMER) && (earliest == nullptr || timer.due < earliest->due))
            earliest = &timer;
    return earliest;
}

bool HasWork(Queue& queue, const Filter& filter)
{
    if (!queue.sent.empty() || HasPostedMatch(queue, filter))
        return true;
    const Timer* timer = EarliestTimer(queue, filter);
    return timer != nullptr && timer->due <= SteadyClock::now();
}

// Posted messages first in the order they came, then WM_QUIT, then the timer
// that has waited longest; a timer taken away starts its next period.
bool TakeMessage(Queue& queue, const Filter& filter, bool remove, MSG* message)
{
    auto posted = std::find_if(queue.posted.begin(), queue.posted.end(), [&](const MSG& candidate) {
        return filter.Matches(candidate.hwnd, candidate.message);
    });
    bool found = true;
    if (posted != queue.posted.end()) {
        *message = *posted;
        if (remove)
            queue.posted.erase(posted);
    } else if (queue.quitPending) {
        *message = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.exitCode), 0);
        // A plain peek leaves the quit pending, so it is found again next time. Taking it clears
        // the flag, and a later GetMessageA waits as usual.
        if (remove)
            queue.quitPending = false;
    } else if (Timer* timer = EarliestTimer(queue, filter); timer != nullptr && timer->due <= SteadyClock::now()) {
        *message = MakeMessage(timer->window, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->callback));
        // The next period counts from now, not from the missed due time. A 10 ms timer due at 100
        // and taken at 135 is next due at 145, so the late ticks collapse into one message. When
        // only peeked at, it stays due and is found again.
        if (remove)
            timer->due = SteadyClock::now() + timer->period;
    } else {
        found = false;
    }
    // Cleared even if nothing matched or the message stays in the queue, since the caller has now
    // looked at what arrived.
    queue.newKinds = 0;
    if (found)
        queue.lastMessageTime = static_cast<LONG>(message->time);
    return found;
}

// Waits until something for the filter may have come in or a timer is due;
// with a pump hook never longer than its interval, so the hook runs again.
void WaitForWork(std::unique_lock<std::mutex>& lock, Queue& queue, const Filter& filter, bool pumping)
{
    // Left empty when there is neither a timer nor a hook, and the wait then lasts until something
    // is posted or sent.
    std::optional<SteadyClock::time_point> deadline;
    if (const Timer* timer = EarliestTimer(queue, filter))
        deadline = timer->due;
    // With no timer, value_or gives the largest time point, so the hook interval wins. With a
    // timer due in 3 ms the wait is 3 ms, with one due in 500 ms it is 10 ms.
    if (pumping)
        deadline = std::min(deadline.value_or(SteadyClock::time_point::max()), SteadyClock::now() + kPumpHookInterval);
    // A due timer is not part of the condition: the wait simply times out and returns. Callers
    // must therefore loop and check again instead of assuming there is work.
    auto ready = [&] { return !queue.sent.empty() || HasPostedMatch(queue, filter); };
    if (deadline)
        queue.changed.wait_until(lock, *deadline, ready);
    else
        queue.changed.wait(lock, ready);
}

// False on other threads and inside the hook itself, so waits there are not cut into short
// intervals.
bool IsPumpHookActive() { return g_pumpHook.load() != nullptr && !t_inPumpHook && IsMainThread(); }

// Must be called with the mutex released, since the hook may call message functions that lock it.
// mayBlock tells the hook whether it may wait; callers pass true only when they have just found no
// work.
void RunPumpHook(bool mayBlock)
{
    if (!IsPumpHookActive())
        return;
    t_inPumpHook = true;
    g_pumpHook.load()(mayBlock);
    t_inPumpHook = false;
}

// The answer may be out of date as soon as the lock is released. It serves as advice for the hook;
// the real decision is made again under the lock.
bool HasWorkNow(Queue& queue, const Filter& filter)
{
    std::lock_guard lock(Global().mutex);
    return HasWork(queue, filter);
}

// ---- Windows ----

Window* FindLocked(State& state, HWND handle)
{
    auto it = state.windows.find(handle);
    return it == state.windows.end() ? nullptr : &it->second;
}

// Names compare without regard to case. The pointer goes into the vector and is invalid after a
// class is added or removed.
WindowClass* FindClassLocked(State& state, LPCSTR name)
{
    for (WindowClass& windowClass : state.classes)
        if (lstrcmpiA(windowClass.name.c_str(), name) == 0)
            return &windowClass;
    return nullptr;
}

// Runs the window's current procedure on its own thread; 0 otherwise.
LRESULT CallProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The procedure is copied out under the lock and called after the inner block has released it,
    // because it will usually call functions here that lock the same non-recursive mutex.
    WNDPROC procedure = nullptr;
    {
        State& state = Global();
        std::lock_guard lock(state.mutex);
        Window* window = FindLocked(state, handle);
        if (window == nullptr || window->queue->threadId != GetCurrentThreadId())
            return 0;
        procedure = window->procedure;
    }
    return procedure(handle, message, wParam, lParam);
}

// Hands the call to the queue's thread and waits until it ran (or the
// thread ended).
LRESULT WaitForSentCall(std::unique_lock<std::mutex>& lock, Queue& queue, const std::shared_ptr<SentCall>& call)
{
    queue.sent.push_back(call);
    queue.newKinds |= QS_SENDMESSAGE;
    queue.changed.notify_all();
    call->finished.wait(lock, [&] { return call->done; });
    return call->result;
}

void DeliverSentCalls(Queue& queue)
{
    State& state = Global();
    std::unique_lock lock(state.mutex);
    while (!queue.sent.empty()) {
        std::shared_ptr<SentCall> call = queue.sent.front();
        // Taken off the list before it runs. If the call itself pumps messages, the nested
        // DeliverSentCalls then continues with the next entry instead of running this one again.
        queue.sent.pop_front();
        lock.unlock();
        LRESULT result = call->function ? call->function()
                                        : CallProcedure(call->window, call->message, call->wParam, call->lParam);
        // The result and done are written under the mutex that the sender waits with, so the
        // sender cannot miss the notification.
        lock.lock();
        call->result = result;
        call->done = true;
        call->finished.notify_all();
    }
}

bool IsValidFilterWindow(HWND window) { return window == nullptr || window == kThreadMessagesOnly || IsWindow(window); }

// Runs change on the record under the mutex, or returns FALSE for an unknown handle. The mutex is
// not recursive, so change must not call any function here that locks it, not even IsWindow.
template <typename Change>
BOOL ChangeWindow(HWND handle, Change change)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    Window* window = FindLocked(state, handle);
    if (window == nullptr)
        return FALSE;
    change(*window);
    return TRUE;
}

// A change the screen must show; the backend is told with no lock held.
template <typename Change>
BOOL ChangeShownWindow(HWND handle, Change change)
{
    if (!ChangeWindow(handle, change))
        return FALSE;
    if (platform::ScreenBackend* backend = platform::GetScreenBackend())
        backend->WindowChanged(handle);
    return TRUE;
}

template <typename Read>
BOOL ReadWindow(HWND handle, Read read)
{
    return ChangeWindow(handle, [&](const Window& window) { read(window); });
}

void SetFlag(DWORD& bits, DWORD flag, bool on) { bits = on ? (bits | flag) : (bits & ~flag); }

int DefaultedCoordinate(int value) { return value == CW_USEDEFAULT ? 0 : value; }

} // namespace

// ---- Classes and windows ----

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA) || windowClass->lpfnWndProc == nullptr ||
        windowClass->lpszClassName == nullptr || windowClass->lpszClassName[0] == '\0')
        return 0;
    State& state = Global();
    std::lock_guard lock(state.mutex);
    if (FindClassLocked(state, windowClass->lpszClassName) != nullptr || state.lastAtom == 0xFFFF)
        return 0;
    // Atoms run from 0xC001 to 0xFFFF and are not reused after UnregisterClassA, so registration
    // fails once the last one has been given out.
    ATOM atom = ++state.lastAtom;
    state.classes.push_back(WindowClass{windowClass->lpszClassName, atom, windowClass->lpfnWndProc});
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    if (className == nullptr)
        return FALSE;
    State& state = Global();
    std::lock_guard lock(state.mutex);
    WindowClass* windowClass = FindClassLocked(state, className);
    if (windowClass == nullptr)
        return FALSE;
    // A class stays registered while any window carries its name, even a window of another thread.
    for (const auto& [handle, window] : state.windows)
        if (lstrcmpiA(window.className.c_str(), className) == 0)
            return FALSE;
    state.classes.erase(state.classes.begin() + (windowClass - state.classes.data()));
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    if (className == nullptr)
        return nullptr;
    // Fetched before the lock is taken, because CurrentQueue locks the same mutex on a thread's
    // first call.
    const std::shared_ptr<Queue>& queue = CurrentQueue();
    HWND handle = nullptr;
    {
        State& state = Global();
        std::lock_guard lock(state.mutex);
        WindowClass* windowClass = FindClassLocked(state, className);
        if (windowClass == nullptr || (parent != nullptr && FindLocked(state, parent) == nullptr))
            return nullptr;
        x = DefaultedCoordinate(x);
        y = DefaultedCoordinate(y);
        width = DefaultedCoordinate(width);
        height = DefaultedCoordinate(height);
        // The first handle is 0x10004, the next 0x10008. Values are not reused, so an old handle
        // does not come to mean a newer window.
        handle = reinterpret_cast<HWND>(state.lastHandle += 4);
        Window& window = state.windows[handle];
        window.queue = queue;
        window.className = windowClass->name;
        window.procedure = windowClass->procedure;
        window.title = windowName != nullptr ? windowName : "";
        window.style = style;
        window.exStyle = exStyle;
        window.rect = RECT{x, y, x + width, y + height};
        window.parent = parent;
    }
    // The struct lists height before width and y before x. The coordinates are those after
    // CW_USEDEFAULT was replaced by 0.
    CREATESTRUCTA create{parameter, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                         windowName, className, exStyle};
    // The window is already in the map, so the procedure can use its handle during WM_CREATE. An
    // answer of -1 refuses the creation.
    if (CallProcedure(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // The procedure may have destroyed the window itself.
    return IsWindow(handle) ? handle : nullptr;
}

// Works only on the window's own thread. Windows that name this one as parent go first, then the
// procedure gets WM_DESTROY while the record still exists, so it can still read its title or user
// data. The record is removed last, after the backend has been told.
BOOL DestroyWindow(HWND handle)
{
    State& state = Global();
    // Collected first because each nested DestroyWindow changes the map and needs the mutex.
    // Windows of other threads refuse that call; they survive, and ForgetWindowLocked clears their
    // parent.
    std::vector<HWND> owned;
    {
        std::lock_guard lock(state.mutex);
        Window* window = FindLocked(state, handle);
        if (window == nullptr || window->destroying || window->queue->threadId != GetCurrentThreadId())
            return FALSE;
        window->destroying = true;
        for (const auto& [other, record] : state.windows)
            if (record.parent == handle)
                owned.push_back(other);
    }
    for (HWND other : owned)
        DestroyWindow(other);
    CallProcedure(handle, WM_DESTROY, 0, 0);
    if (platform::ScreenBackend* backend = platform::GetScreenBackend())
        backend->WindowDestroyed(handle);
    std::lock_guard lock(state.mutex);
    // Looked up again because the mutex was released in between, so the earlier pointer must not
    // be relied on.
    auto window = state.windows.find(handle);
    if (window != state.windows.end())
        ForgetWindowLocked(state, window);
    return TRUE;
}

BOOL IsWindow(HWND handle)
{
    return ReadWindow(handle, [](const Window&) {});
}

// Destroys the window on WM_CLOSE, so a procedure that wants to stay open has to handle that
// message itself. Everything else answers 0, which for WM_CREATE means success.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return 0;
}

LONG_PTR GetWindowLongPtrA(HWND handle, int index)
{
    LONG_PTR value = 0;
    ReadWindow(handle, [&](const Window& window) {
        switch (index) {
        case GWLP_WNDPROC:
            value = reinterpret_cast<LONG_PTR>(window.procedure);
            break;
        case GWL_STYLE:
            // Going through the signed LONG sign-extends the value: a style with the top bit set,
            // such as WS_POPUP, comes back negative in a 64-bit LONG_PTR.
            value = static_cast<LONG>(window.style);
            break;
        case GWL_EXSTYLE:
            value = static_cast<LONG>(window.exStyle);
            break;
        case GWLP_USERDATA:
            value = window.userData;
            break;
        }
    });
    return value;
}

LONG_PTR SetWindowLongPtrA(HWND handle, int index, LONG_PTR value)
{
    LONG_PTR previous = 0;
    ChangeWindow(handle, [&](Window& window) {
        switch (index) {
        case GWLP_WNDPROC:
            // A null procedure is refused and 0 returned, as CallProcedure calls the stored
            // pointer without checking it.
            if (value == 0)
                return;
            previous = reinterpret_cast<LONG_PTR>(window.procedure);
            window.procedure = reinterpret_cast<WNDPROC>(value);
            break;
        case GWL_STYLE:
            previous = static_cast<LONG>(window.style);
            window.style = static_cast<DWORD>(value);
            break;
        case GWL_EXSTYLE:
            previous = static_cast<LONG>(window.exStyle);
            window.exStyle = static_cast<DWORD>(value);
            break;
        case GWLP_USERDATA:
            previous = window.userData;
            window.userData = value;
            break;
        }
    });
    platform::ScreenBackend* backend = platform::GetScreenBackend();
    // Only the two style values affect what is shown; a new procedure or user data is not reported
    // to the backend.
    if (backend != nullptr && (index == GWL_STYLE || index == GWL_EXSTYLE))
        backend->WindowChanged(handle);
    return previous;
}

// Returns whether WS_VISIBLE was set before, not whether the call worked, so an unknown handle
// also gives FALSE. A command not listed leaves the style as it is.
BOOL ShowWindow(HWND handle, int command)
{
    bool wasVisible = false;
    ChangeShownWindow(handle, [&](Window& window) {
        DWORD& style = window.style;
        wasVisible = (style & WS_VISIBLE) != 0;
        switch (command) {
        case SW_HIDE:
            SetFlag(style, WS_VISIBLE, false);
            break;
        case SW_SHOW:
        case SW_SHOWNA:
            SetFlag(style, WS_VISIBLE, true);
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            style = (style | WS_VISIBLE | WS_MINIMIZE) & ~WS_MAXIMIZE;
            break;
        case SW_SHOWMAXIMIZED:
            style = (style | WS_VISIBLE | WS_MAXIMIZE) & ~WS_MINIMIZE;
            break;
        case SW_SHOWNORMAL:
        case SW_SHOWNOACTIVATE:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
            style = (style | WS_VISIBLE) & ~(WS_MINIMIZE | WS_MAXIMIZE);
            break;
        }
    });
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    // A child is shown only while every parent is.
    for (Window* window = FindLocked(state, handle); window != nullptr; window = FindLocked(state, window->parent)) {
        if ((window->style & WS_VISIBLE) == 0)
            return FALSE;
        if ((window->style & WS_CHILD) == 0)
            return TRUE;
    }
    // Reached for an unknown handle, and also for a WS_CHILD window whose chain ends without a
    // top-level window.
    return FALSE;
}

BOOL IsIconic(HWND handle)
{
    bool minimized = false;
    ReadWindow(handle, [&](const Window& window) { minimized = (window.style & WS_MINIMIZE) != 0; });
    return minimized ? TRUE : FALSE;
}

BOOL GetClientRect(HWND handle, RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    // No frame is taken off: the client area is the whole window rectangle moved to 0,0.
    // ScreenOrigin fits this by using the window's own corner.
    return ReadWindow(handle, [&](const Window& window) {
        *rect = RECT{0, 0, window.rect.right - window.rect.left, window.rect.bottom - window.rect.top};
    });
}

BOOL GetWindowRect(HWND handle, RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    return ReadWindow(handle, [&](const Window& window) { *rect = window.rect; });
}

namespace {

// Where the window's client area starts on the screen: its corner added up
// through its parents.
POINT ScreenOrigin(HWND handle)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    POINT origin{0, 0};
    for (Window* window = FindLocked(state, handle); window != nullptr; window = FindLocked(state, window->parent)) {
        origin.x += window->rect.left;
        origin.y += window->rect.top;
        // A window without WS_CHILD is already in screen coordinates. Its parent field is just an
        // owner, whose position must not be added.
        if ((window->style & WS_CHILD) == 0)
            break;
    }
    return origin;
}

} // namespace

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    const POINT fromOrigin = from != nullptr ? ScreenOrigin(from) : POINT{0, 0};
    const POINT toOrigin = to != nullptr ? ScreenOrigin(to) : POINT{0, 0};
    // With from at 100,50 and to at 30,20 the offset is 70,30, so the point 5,5 becomes 75,35. A
    // null window stands for the screen, origin 0,0.
    const LONG dx = fromOrigin.x - toOrigin.x;
    const LONG dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Packs the offset into 16 bits each, dx low and dy high: 70,30 gives 70 + 30 * 65536 =
    // 1966150. Offsets beyond 16 bits are cut here, while the points get the full value.
    return static_cast<int>(static_cast<WORD>(dx) | (static_cast<DWORD>(static_cast<WORD>(dy)) << 16));
}

HWND GetParent(HWND handle)
{
    HWND parent = nullptr;
    ReadWindow(handle, [&](const Window& window) { parent = window.parent; });
    return parent;
}

HWND SetParent(HWND handle, HWND parent)
{
    HWND previous = nullptr;
    if (parent != nullptr && !IsWindow(parent))
        return nullptr;
    ChangeShownWindow(handle, [&](Window& window) { previous = std::exchange(window.parent, parent); });
    return previous;
}

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    return ChangeShownWindow(handle, [&](Window& window) {
        RECT& rect = window.rect;
        if ((flags & SWP_NOSIZE) == 0) {
            rect.right = rect.left + width;
            rect.bottom = rect.top + height;
        }
        // Keeps the size, which the step above may have just changed. A rect of 10,10,110,60
        // resized to 200 by 100 and moved to 0,0 ends as 0,0,200,100.
        if ((flags & SWP_NOMOVE) == 0)
            rect = RECT{x, y, x + (rect.right - rect.left), y + (rect.bottom - rect.top)};
        // Only the topmost flag is recorded. Any other insertAfter window has no effect on the
        // record.
        if ((flags & SWP_NOZORDER) == 0 && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST))
            SetFlag(window.exStyle, WS_EX_TOPMOST, insertAfter == HWND_TOPMOST);
        if ((flags & SWP_SHOWWINDOW) != 0)
            SetFlag(window.style, WS_VISIBLE, true);
        // Comes after the show flag, so hiding wins if both are given.
        if ((flags & SWP_HIDEWINDOW) != 0)
            SetFlag(window.style, WS_VISIBLE, false);
    });
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL)
{
    return SetWindowPos(handle, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL SetWindowTextA(HWND handle, LPCSTR text)
{
    return ChangeShownWindow(handle, [&](Window& window) { window.title = text != nullptr ? text : ""; });
}

int GetWindowTextA(HWND handle, LPSTR text, int size)
{
    if (text == nullptr || size <= 0)
        return 0;
    // Emptied first so that an unknown handle gives length 0. A longer title is cut to size - 1
    // characters plus the terminator.
    text[0] = '\0';
    ReadWindow(handle, [&](const Window& window) { lstrcpynA(text, window.title.c_str(), size); });
    return lstrlenA(text);
}

int GetWindowTextLengthA(HWND handle)
{
    int length = 0;
    ReadWindow(handle, [&](const Window& window) { length = static_cast<int>(window.title.size()); });
    return length;
}

// Returns the oldest match, as the map runs in creation order. A null argument matches anything,
// names ignore case, and WS_CHILD windows are skipped.
HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    for (const auto& [handle, window] : state.windows) {
        if ((window.style & WS_CHILD) != 0)
            continue;
        if (className != nullptr && lstrcmpiA(window.className.c_str(), className) != 0)
            continue;
        if (windowName != nullptr && lstrcmpiA(window.title.c_str(), windowName) != 0)
            continue;
        return handle;
    }
    return nullptr;
}

// ---- Posting and sending ----

BOOL PostMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    // CurrentQueue makes the queue if needed, so posting to one's own thread works even as its
    // first message call.
    if (handle == nullptr)
        return PostThreadMessageA(CurrentQueue()->threadId, message, wParam, lParam);
    State& state = Global();
    std::lock_guard lock(state.mutex);
    Window* window = FindLocked(state, handle);
    if (window == nullptr)
        return FALSE;
    return PostLocked(*window->queue, MakeMessage(handle, message, wParam, lParam)) ? TRUE : FALSE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    auto queue = state.queues.find(threadId);
    // Fails for a thread that has no queue yet or has ended, so a new thread must make a message
    // call before others can post to it.
    if (queue == state.queues.end())
        return FALSE;
    return PostLocked(*queue->second, MakeMessage(nullptr, message, wParam, lParam)) ? TRUE : FALSE;
}

// Sets a flag instead of posting, so messages already waiting are handled first and the 10000
// limit does not apply. A second call replaces the exit code.
void PostQuitMessage(int exitCode)
{
    Queue& queue = *CurrentQueue();
    std::lock_guard lock(Global().mutex);
    queue.quitPending = true;
    queue.exitCode = exitCode;
    queue.newKinds |= QS_POSTMESSAGE;
    queue.changed.notify_all();
}

LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& state = Global();
    std::unique_lock lock(state.mutex);
    Window* window = FindLocked(state, handle);
    if (window == nullptr)
        return 0;
    // On the owner's thread the procedure runs directly, ahead of anything queued. The lock has to
    // go first, because CallProcedure takes it again.
    if (window->queue->threadId == GetCurrentThreadId()) {
        lock.unlock();
        return CallProcedure(handle, message, wParam, lParam);
    }
    auto call = std::make_shared<SentCall>();
    call->window = handle;
    call->message = message;
    call->wParam = wParam;
    call->lParam = lParam;
    return WaitForSentCall(lock, *window->queue, call);
}

// ---- Receiving ----

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (message == nullptr || !IsValidFilterWindow(window))
        return FALSE;
    Queue& queue = *CurrentQueue();
    RunPumpHook(false);
    // Sent calls run before the queue is looked at, so messages they post can be returned by this
    // same call.
    DeliverSentCalls(queue);
    std::lock_guard lock(Global().mutex);
    return TakeMessage(queue, Filter{window, filterMin, filterMax}, (removeFlags & PM_REMOVE) != 0, message) ? TRUE
                                                                                                              : FALSE;
}

BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax)
{
    if (message == nullptr)
        return -1;
    Queue& queue = *CurrentQueue();
    const Filter filter{window, filterMin, filterMax};
    for (;;) {
        // Checked on every pass: a sent call may have destroyed the window.
        if (!IsValidFilterWindow(window))
            return -1;
        // The hook may block only if there was nothing to do. Either way sent calls are delivered
        // next, and the lock is then held from the check in TakeMessage into the wait, so a post
        // in between cannot be missed.
        RunPumpHook(!HasWorkNow(queue, filter));
        DeliverSentCalls(queue);
        std::unique_lock lock(Global().mutex);
        if (TakeMessage(queue, filter, true, message))
            return message->message == WM_QUIT ? 0 : 1;
        WaitForWork(lock, queue, filter, IsPumpHookActive());
    }
}

// Returns once there is work but takes nothing. Sent calls count as work and are left for the next
// PeekMessageA or GetMessageA to run.
BOOL WaitMessage()
{
    Queue& queue = *CurrentQueue();
    const Filter any{nullptr, 0, 0};
    for (;;) {
        RunPumpHook(!HasWorkNow(queue, any));
        std::unique_lock lock(Global().mutex);
        if (HasWork(queue, any))
            return TRUE;
        WaitForWork(lock, queue, any, IsPumpHookActive());
    }
}

BOOL TranslateMessage(const MSG*) { return TRUE; }

// A timer message with a callback goes to that callback and not to the window procedure. If the
// timer was killed or given another callback after the message was taken, the message is dropped.
LRESULT DispatchMessageA(const MSG* message)
{
    if (message == nullptr)
        return 0;
    if (message->message == WM_TIMER && message->lParam != 0) {
        // lParam is only trusted as a callback when a live timer owns it.
        auto callback = reinterpret_cast<TIMERPROC>(message->lParam);
        Queue& queue = *CurrentQueue();
        bool live = false;
        {
            std::lock_guard lock(Global().mutex);
            live = std::any_of(queue.timers.begin(), queue.timers.end(), [&](const Timer& timer) {
                return timer.window == message->hwnd && timer.id == message->wParam && timer.callback == callback;
            });
        }
        if (live)
            callback(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
        return 0;
    }
    return CallProcedure(message->hwnd, message->message, message->wParam, message->lParam);
}

// The low word holds the kinds that arrived since the last look, the high word those waiting now,
// both limited to flags.
DWORD GetQueueStatus(UINT flags)
{
    RunPumpHook(false);
    Queue& queue = *CurrentQueue();
    std::lock_guard lock(Global().mutex);
    UINT waiting = queue.sent.empty() ? 0 : QS_SENDMESSAGE;
    if (queue.quitPending)
        waiting |= QS_POSTMESSAGE;
    for (const MSG& message : queue.posted)
        waiting |= KindOf(message.message);
    auto now = SteadyClock::now();
    if (std::any_of(queue.timers.begin(), queue.timers.end(), [&](const Timer& timer) { return timer.due <= now; }))
        waiting |= QS_TIMER;
    UINT arrived = queue.newKinds & flags;
    // Only the bits asked for are cleared. If a key and a paint message arrived and flags is
    // QS_KEY, the paint bit remains for a later call.
    queue.newKinds &= ~flags;
    return MAKELONG(static_cast<WORD>(arrived), static_cast<WORD>(waiting & flags));
}

LONG GetMessageTime()
{
    Queue& queue = *CurrentQueue();
    std::lock_guard lock(Global().mutex);
    return queue.lastMessageTime;
}

// ---- Timers ----

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC callback)
{
    const std::shared_ptr<Queue>& queue = CurrentQueue();
    State& state = Global();
    std::lock_guard lock(state.mutex);
    if (window != nullptr) {
        Window* record = FindLocked(state, window);
        if (record == nullptr || record->queue != queue)
            return 0;
    }
    // A period of 0 is raised to the minimum; otherwise the timer would be due again as soon as it
    // was taken.
    auto period = std::chrono::milliseconds(std::clamp(milliseconds, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
    auto existing = std::find_if(queue->timers.begin(), queue->timers.end(), [&](const Timer& timer) {
        return timer.window == window && timer.id == id;
    });
    if (existing != queue->timers.end()) {
        *existing = Timer{window, id, period, callback, SteadyClock::now() + period};
        return id;
    }
    // A timer without a window gets a new id unless it replaced one above; the id passed in is
    // ignored. The counter skips 0, which means failure, and ids still in use after it wraps
    // around.
    if (window == nullptr) {
        auto inUse = [&](UINT_PTR candidate) {
            return std::any_of(queue->timers.begin(), queue->timers.end(), [&](const Timer& timer) {
                return timer.window == nullptr && timer.id == candidate;
            });
        };
        do
            id = ++queue->lastThreadTimerId;
        while (id == 0 || inUse(id));
    }
    queue->timers.push_back(Timer{window, id, period, callback, SteadyClock::now() + period});
    // 0 means failure, so a window timer with the id 0 answers 1.
    return id != 0 ? id : 1;
}

// Reaches only the calling thread's timers. WM_TIMER is not stored in the queue by a timer, so
// there is nothing else to remove.
BOOL KillTimer(HWND window, UINT_PTR id)
{
    Queue& queue = *CurrentQueue();
    std::lock_guard lock(Global().mutex);
    size_t removed =
        std::erase_if(queue.timers, [&](const Timer& timer) { return timer.window == window && timer.id == id; });
    return removed != 0 ? TRUE : FALSE;
}

void SetMessagePumpHook(void (*hook)(bool mayBlock)) { g_pumpHook = hook; }

namespace platform {

// Runs the function at once on the main thread. From another thread it waits until the main thread
// next delivers sent calls, so the caller must not hold anything the main thread needs to get
// there. If the main thread's queue is retired first, the result is 0.
LRESULT CallOnMainThread(const std::function<LRESULT()>& function)
{
    if (IsMainThread())
        return function();
    auto call = std::make_shared<SentCall>();
    call->function = function;
    State& state = Global();
    std::unique_lock lock(state.mutex);
    // Makes the queue if the main thread has not made a message call yet; its first CurrentQueue
    // picks it up with this call inside.
    std::shared_ptr<Queue> queue = QueueOfLocked(state, static_cast<DWORD>(getpid()));
    return WaitForSentCall(lock, *queue, call);
}

// Updates the record without calling WindowChanged, unlike SetWindowPos, so a position reported
// through here is not sent back to the backend.
void NoteWindowRect(HWND handle, const RECT& rect)
{
    ChangeWindow(handle, [&](Window& window) { window.rect = rect; });
}

// Changes WS_MINIMIZE alone. WS_MAXIMIZE and WS_VISIBLE keep their values, where ShowWindow would
// set them too.
void NoteWindowMinimized(HWND handle, bool minimized)
{
    ChangeWindow(handle, [&](Window& window) { SetFlag(window.style, WS_MINIMIZE, minimized); });
}

} // namespace platform
