/*
 * Keeps the timers of the calling thread's queue: setting one adds or restarts a record with its
 * next due time, and killing one erases it. A timer is identified by its window and id together.
 * The list is changed under the global state's mutex; nothing here fires a timer.
 */
#include "platform/win32/Messages.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

#include "platform/win32/WindowModel.h"

using platform::window_model::CurrentQueue;
using platform::window_model::FindLocked;
using platform::window_model::Global;
using platform::window_model::Queue;
using platform::window_model::State;
using platform::window_model::SteadyClock;
using platform::window_model::Timer;
using platform::window_model::Window;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC callback)
{
    const std::shared_ptr<Queue>& queue = CurrentQueue();
    State& state = Global();
    std::lock_guard lock(state.mutex);
    if (window != nullptr) {
        Window* record = FindLocked(state, window);
        // A window can only be given timers by the thread whose queue it belongs to.
        if (record == nullptr || record->queue != queue)
            return 0;
    }
    auto period = std::chrono::milliseconds(std::clamp(milliseconds, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
    auto existing = std::find_if(queue->timers.begin(), queue->timers.end(), [&](const Timer& timer) {
        return timer.window == window && timer.id == id;
    });
    // Setting a known timer again replaces its period and callback and starts the wait anew,
    // without a second record.
    if (existing != queue->timers.end()) {
        *existing = Timer{window, id, period, callback, SteadyClock::now() + period};
        return id;
    }
    if (window == nullptr) {
        auto inUse = [&](UINT_PTR candidate) {
            return std::any_of(queue->timers.begin(), queue->timers.end(), [&](const Timer& timer) {
                return timer.window == nullptr && timer.id == candidate;
            });
        };
        // A new timer without a window ignores the id passed in and gets one from the queue's
        // counter. The loop skips 0, which would read as failure, and ids still taken after the
        // counter wraps.
        do
            id = ++queue->lastThreadTimerId;
        while (id == 0 || inUse(id));
    }
    queue->timers.push_back(Timer{window, id, period, callback, SteadyClock::now() + period});
    // 0 means failure, so a window timer with the id 0 answers 1.
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    Queue& queue = *CurrentQueue();
    std::lock_guard lock(Global().mutex);
    size_t removed =
        std::erase_if(queue.timers, [&](const Timer& timer) { return timer.window == window && timer.id == id; });
    return removed != 0 ? TRUE : FALSE;
}
