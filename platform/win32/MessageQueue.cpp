/*
 * Works on per-thread queues, each with posted messages, sent calls, timers and a quit flag, all
 * guarded by one global mutex. Posting adds a message and signals the queue's condition variable;
 * sending to another thread's window queues a SentCall and waits until it has run. PeekMessageA
 * and GetMessageA run the pump hook, turn a quit signal into WM_QUIT, run the sent calls and then
 * try to take one message, in that order. The hook, window procedures and timer callbacks are
 * called with the mutex released, since they may come back into these functions.
 */
#include "platform/win32/Messages.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/os/PlatformLog.h"
#include "platform/os/QuitSignals.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Sync.h"
#include "platform/win32/WindowModel.h"

using platform::window_model::CallProcedure;
using platform::window_model::CurrentQueue;
using platform::window_model::FindLocked;
using platform::window_model::Global;
using platform::window_model::PostedMessage;
using platform::window_model::Queue;
using platform::window_model::QueueOfLocked;
using platform::window_model::SentCall;
using platform::window_model::State;
using platform::window_model::SteadyClock;
using platform::window_model::Timer;
using platform::window_model::Window;

namespace {

constexpr size_t kPostedMessageLimit = 10000;
// How long a wait lasts between two calls of the pump hook.
constexpr auto kPumpHookInterval = std::chrono::milliseconds(10);
// As a filter window this selects only messages posted to the thread itself, whose hwnd is null.
const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

std::atomic<void (*)(bool)> g_pumpHook{nullptr};
// Set while the hook runs on this thread. A hook that reads messages itself would otherwise be
// entered again from inside.
thread_local bool t_inPumpHook = false;

// Rests on thread ids being the kernel's, where the first thread's id equals the process id.
bool IsMainThread() { return GetCurrentThreadId() == static_cast<DWORD>(getpid()); }

UINT KindOf(UINT message)
{
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST)
        return QS_KEY;
    // Has to come before the mouse range below, which includes WM_MOUSEMOVE and would report it as
    // a button.
    if (message == WM_MOUSEMOVE)
        return QS_MOUSEMOVE;
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
        return QS_MOUSEBUTTON;
    if (message == WM_PAINT)
        return QS_PAINT;
    return QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MSG{window, message, wParam, lParam, timeGetTime(), POINT{0, 0}};
}

// Needs the global mutex held. A full queue refuses the message, which the posting functions
// answer as FALSE.
bool PostLocked(Queue& queue, const MSG& message, bool input)
{
    if (queue.posted.size() >= kPostedMessageLimit)
        return false;
    queue.posted.push_back({message, input});
    queue.newKinds |= KindOf(message.message);
    queue.changed.notify_all();
    return true;
}

struct Filter {
    HWND window;
    UINT min;
    UINT max;

    bool Matches(HWND target, UINT message) const
    {
        if (window == kThreadMessagesOnly ? target != nullptr : window != nullptr && target != window)
            return false;
        // Two zeros mean no range at all. Otherwise both ends are included, so WM_TIMER for both
        // takes timer messages alone.
        return (min == 0 && max == 0) || (message >= min && message <= max);
    }
};

bool HasPostedMatch(const Queue& queue, const Filter& filter)
{
    // A pending quit matches whatever the filter is, so a wait for one window's messages still
    // ends with it.
    return queue.quitPending ||
           std::any_of(queue.posted.begin(), queue.posted.end(), [&](const PostedMessage& posted) {
               return filter.Matches(posted.message.hwnd, posted.message.message);
           });
}

Timer* EarliestTimer(Queue& queue, const Filter& filter)
{
    Timer* earliest = nullptr;
    // The strict comparison keeps the first timer in the list when two are due at the same moment.
    // The result points into the queue's list and holds only while the mutex does.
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
// that has waited longest; a timer taken away starts its next period. An
// input message taken away moves GetKeyState and GetActiveWindow on.
bool TakeMessage(Queue& queue, const Filter& filter, bool remove, MSG* message)
{
    auto posted = std::find_if(queue.posted.begin(), queue.posted.end(), [&](const PostedMessage& candidate) {
        return filter.Matches(candidate.message.hwnd, candidate.message.message);
    });
    bool found = true;
    if (posted != queue.posted.end()) {
        *message = posted->message;
        if (remove) {
            // Only a removal counts: a message merely looked at stays queued and would be followed
            // a second time when taken. Messages from PostMessageA are not marked as input and
            // leave the key state alone.
            if (posted->input) {
                platform::FollowInputMessage(message->message, message->wParam, message->lParam);
                if (message->message == WM_ACTIVATEAPP)
                    queue.active = message->wParam != 0 ? message->hwnd : nullptr;
            }
            queue.posted.erase(posted);
        }
    } else if (queue.quitPending) {
        *message = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.exitCode), 0);
        // Clearing the flag makes one PostQuitMessage yield one WM_QUIT; a look without removal
        // leaves it pending.
        if (remove)
            queue.quitPending = false;
    } else if (Timer* timer = EarliestTimer(queue, filter); timer != nullptr && timer->due <= SteadyClock::now()) {
        *message = MakeMessage(timer->window, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->callback));
        // Counted from now and not from the old due time, so missed periods are not made up: a 100
        // ms timer taken 350 ms late gives one message, and the next is due 100 ms from now.
        if (remove)
            timer->due = SteadyClock::now() + timer->period;
    } else {
        found = false;
    }
    // Any look at the queue marks its contents as seen, even if nothing matched, so the low word
    // of GetQueueStatus then covers only later arrivals.
    queue.newKinds = 0;
    if (found)
        queue.lastMessageTime = static_cast<LONG>(message->time);
    return found;
}

// Waits until something for the filter may have come in or a timer is due;
// with a pump hook never longer than its interval, so the hook runs again.
void WaitForWork(std::unique_lock<std::mutex>& lock, Queue& queue, const Filter& filter, bool pumping)
{
    std::optional<SteadyClock::time_point> deadline;
    if (const Timer* timer = EarliestTimer(queue, filter))
        deadline = timer->due;
    // With no timer the maximum stands in, so the hook interval wins. A timer due in 4 ms keeps
    // its 4 ms, while one due in 50 ms is cut to 10.
    if (pumping)
        deadline = std::min(deadline.value_or(SteadyClock::time_point::max()), SteadyClock::now() + kPumpHookInterval);
    // Timers are not tested here because the deadline already covers them. The test also sends the
    // thread back to waiting when it was woken for a message the filter does not want.
    auto ready = [&] { return !queue.sent.empty() || HasPostedMatch(queue, filter); };
    if (deadline)
        queue.changed.wait_until(lock, *deadline, ready);
    else
        queue.changed.wait(lock, ready);
}

bool IsPumpHookActive() { return g_pumpHook.load() != nullptr && !t_inPumpHook && IsMainThread(); }

void RunPumpHook(bool mayBlock)
{
    if (!IsPumpHookActive())
        return;
    t_inPumpHook = true;
    g_pumpHook.load()(mayBlock);
    t_inPumpHook = false;
}

// A quit signal (SIGTERM, SIGINT) becomes the main thread's WM_QUIT wherever
// the thread looks at its messages: in the game's loop as in a modal
// dialog's, which ends with it and leaves it for the loop outside.
void TakeQuitSignal()
{
    // The thread is tested first, so a worker leaves the request for the main thread to take.
    if (!IsMainThread() || !platform::TakeQuitRequest())
        return;
    platform::PlatformLog("asked to quit by a signal");
    PostQuitMessage(0);
}

bool HasWorkNow(Queue& queue, const Filter& filter)
{
    std::lock_guard lock(Global().mutex);
    return HasWork(queue, filter);
}

// Hands the call to the queue's thread and waits until it ran (or the
// thread ended).
LRESULT WaitForSentCall(std::unique_lock<std::mutex>& lock, Queue& queue, const std::shared_ptr<SentCall>& call)
{
    queue.sent.push_back(call);
    queue.newKinds |= QS_SENDMESSAGE;
    queue.changed.notify_all();
    // The wait gives up the mutex, and the running thread sets done while holding it, so the
    // signal cannot fall between the test and the wait. The shared pointer keeps the call alive
    // for whichever side finishes last.
    call->finished.wait(lock, [&] { return call->done; });
    return call->result;
}

void DeliverSentCalls(Queue& queue)
{
    State& state = Global();
    std::unique_lock lock(state.mutex);
    // Tested anew after each call, so calls that arrive while one runs are served as well.
    while (!queue.sent.empty()) {
        std::shared_ptr<SentCall> call = queue.sent.front();
        // Taken off before the mutex is released: a procedure that reads messages itself comes
        // back here and would otherwise run the same call again.
        queue.sent.pop_front();
        lock.unlock();
        // A call from CallOnMainThread carries a function; one from SendMessageA carries a window
        // message instead.
        LRESULT result = call->function ? call->function()
                                        : CallProcedure(call->window, call->message, call->wParam, call->lParam);
        lock.lock();
        call->result = result;
        call->done = true;
        call->finished.notify_all();
    }
}

bool IsValidFilterWindow(HWND window) { return window == nullptr || window == kThreadMessagesOnly || IsWindow(window); }

BOOL PostToWindow(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, bool input)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    Window* window = FindLocked(state, handle);
    if (window == nullptr)
        return FALSE;
    // The message goes to the queue of the window's own thread, whichever thread posts it.
    return PostLocked(*window->queue, MakeMessage(handle, message, wParam, lParam), input) ? TRUE : FALSE;
}

} // namespace

// ---- Posting and sending ----

BOOL PostMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (handle == nullptr)
        return PostThreadMessageA(CurrentQueue()->threadId, message, wParam, lParam);
    return PostToWindow(handle, message, wParam, lParam, false);
}

BOOL platform::PostInputMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostToWindow(handle, message, wParam, lParam, true);
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    auto queue = state.queues.find(threadId);
    // A thread that has no queue cannot be posted to.
    if (queue == state.queues.end())
        return FALSE;
    return PostLocked(*queue->second, MakeMessage(nullptr, message, wParam, lParam), false) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode)
{
    Queue& queue = *CurrentQueue();
    std::lock_guard lock(Global().mutex);
    // A flag and not a queued message, so the posting limit does not apply. A second call before
    // it is taken still gives one WM_QUIT, with the later exit code.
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
    // Within one thread the procedure is called directly, because a queued call would wait for the
    // very thread that is waiting. The mutex goes first, as the procedure may post or send.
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
    TakeQuitSignal();
    // Runs whatever the filter asks for, so a thread that only peeks for certain messages still
    // answers its senders.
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
        // The hook may block only if nothing is waiting for this filter. The check takes and drops
        // the mutex by itself, so the hook runs without it.
        RunPumpHook(!HasWorkNow(queue, filter));
        TakeQuitSignal();
        DeliverSentCalls(queue);
        std::unique_lock lock(Global().mutex);
        // The mutex is held from this attempt until the wait begins, so a message posted in
        // between is not missed. A call sent just before is seen by the wait's own test and ends
        // it at once.
        if (TakeMessage(queue, filter, true, message))
            return message->message == WM_QUIT ? 0 : 1;
        WaitForWork(lock, queue, filter, IsPumpHookActive());
    }
}

BOOL WaitMessage()
{
    Queue& queue = *CurrentQueue();
    const Filter any{nullptr, 0, 0};
    for (;;) {
        RunPumpHook(!HasWorkNow(queue, any));
        TakeQuitSignal();
        std::unique_lock lock(Global().mutex);
        // Sent calls count as work but are not run here; the next PeekMessageA or GetMessageA does
        // that.
        if (HasWork(queue, any))
            return TRUE;
        WaitForWork(lock, queue, any, IsPumpHookActive());
    }
}

// Makes no WM_CHAR from a key message and answers TRUE for whatever it is given.
BOOL TranslateMessage(const MSG*) { return TRUE; }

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
            // The mutex covers the search alone, because the callback may set or end timers
            // itself.
            std::lock_guard lock(Global().mutex);
            live = std::any_of(queue.timers.begin(), queue.timers.end(), [&](const Timer& timer) {
                return timer.window == message->hwnd && timer.id == message->wParam && timer.callback == callback;
            });
        }
        if (live)
            callback(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
        // A timer message that names a callback does not reach the window procedure, even when its
        // timer is gone.
        return 0;
    }
    return CallProcedure(message->hwnd, message->message, message->wParam, message->lParam);
}

DWORD GetQueueStatus(UINT flags)
{
    RunPumpHook(false);
    Queue& queue = *CurrentQueue();
    TakeQuitSignal();
    std::lock_guard lock(Global().mutex);
    // What waits is worked out afresh from the queue on each call, while what arrived comes from
    // the newKinds bits gathered since the last look.
    UINT waiting = queue.sent.empty() ? 0 : QS_SENDMESSAGE;
    if (queue.quitPending)
        waiting |= QS_POSTMESSAGE;
    for (const PostedMessage& posted : queue.posted)
        waiting |= KindOf(posted.message.message);
    auto now = SteadyClock::now();
    if (std::any_of(queue.timers.begin(), queue.timers.end(), [&](const Timer& timer) { return timer.due <= now; }))
        waiting |= QS_TIMER;
    UINT arrived = queue.newKinds & flags;
    // Only the kinds asked for are cleared: with QS_KEY and QS_PAINT new, asking for QS_KEY leaves
    // QS_PAINT to be reported later.
    queue.newKinds &= ~flags;
    return MAKELONG(static_cast<WORD>(arrived), static_cast<WORD>(waiting & flags));
}

LONG GetMessageTime()
{
    Queue& queue = *CurrentQueue();
    std::lock_guard lock(Global().mutex);
    return queue.lastMessageTime;
}

// ---- The pump hook and the main thread ----

void SetMessagePumpHook(void (*hook)(bool mayBlock)) { g_pumpHook = hook; }

namespace platform {

LRESULT CallOnMainThread(const std::function<LRESULT()>& function)
{
    // Called directly on the main thread, which would otherwise wait for itself. From another
    // thread the function runs when the main thread next delivers its sent calls.
    if (IsMainThread())
        return function();
    auto call = std::make_shared<SentCall>();
    call->function = function;
    State& state = Global();
    std::unique_lock lock(state.mutex);
    std::shared_ptr<Queue> queue = QueueOfLocked(state, static_cast<DWORD>(getpid()));
    return WaitForSentCall(lock, *queue, call);
}

bool IsQuitPending()
{
    // Done first, so a signal that has just come already counts. The flag is then only read, which
    // leaves WM_QUIT for the message loop to take.
    TakeQuitSignal();
    Queue& queue = *CurrentQueue();
    std::lock_guard lock(Global().mutex);
    return queue.quitPending;
}

} // namespace platform
