/*
 * Holds the windows and per-thread message queues that the window functions share, and ties their
 * lifetime to threads. CurrentQueue creates or picks up the calling thread's queue and keeps it in
 * a thread-local holder, whose destructor retires it at thread exit. Functions ending in Locked
 * expect the caller to hold the mutex of Global(), while CurrentQueue and CallProcedure take it
 * themselves, so calling those with it held would deadlock.
 */
#include "platform/win32/WindowModel.h"

#include <iterator>

#include "platform/win32/Sync.h"

namespace platform::window_model {
namespace {

// A thread's windows die with it, and whoever waits on them is released.
void RetireQueue(const std::shared_ptr<Queue>& queue)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    state.queues.erase(queue->threadId);
    for (auto it = state.windows.begin(); it != state.windows.end();) {
        // Taken first because ForgetWindowLocked erases the current entry; a map keeps its other
        // iterators valid.
        auto next = std::next(it);
        if (it->second.queue == queue)
            ForgetWindowLocked(state, it);
        it = next;
    }
    for (auto& call : queue->sent) {
        // The call never ran, so its result is whatever it held, 0 by default; done lets the
        // waiting thread stop.
        call->done = true;
        call->finished.notify_all();
    }
    queue->sent.clear();
}

struct ThreadQueue {
    std::shared_ptr<Queue> queue;
    ~ThreadQueue()
    {
        if (queue)
            RetireQueue(queue);
    }
};
thread_local ThreadQueue t_queue;

} // namespace

State& Global()
{
    static State* state = new State;
    return *state;
}

Window* FindLocked(State& state, HWND handle)
{
    auto it = state.windows.find(handle);
    return it == state.windows.end() ? nullptr : &it->second;
}

void ForgetWindowLocked(State& state, std::map<HWND, Window>::iterator window)
{
    // Copied because the entry is erased last, while the lambdas and the loop still need the
    // handle.
    HWND handle = window->first;
    Queue& queue = *window->second.queue;
    std::erase_if(queue.posted, [handle](const PostedMessage& posted) { return posted.message.hwnd == handle; });
    std::erase_if(queue.timers, [handle](const Timer& timer) { return timer.window == handle; });
    if (queue.focus == handle)
        queue.focus = nullptr;
    for (auto& [other, record] : state.windows)
        if (record.parent == handle)
            record.parent = nullptr;
    state.windows.erase(window);
}

LRESULT CallProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC procedure = nullptr;
    {
        State& state = Global();
        std::lock_guard lock(state.mutex);
        Window* window = FindLocked(state, handle);
        if (window == nullptr || window->queue->threadId != GetCurrentThreadId())
            return 0;
        // Copied out so the procedure runs after the lock is released and may call window
        // functions.
        procedure = window->procedure;
    }
    return procedure(handle, message, wParam, lParam);
}

std::shared_ptr<Queue> QueueOfLocked(State& state, DWORD threadId)
{
    // Indexing inserts a null entry for a new thread id, which the next lines fill.
    std::shared_ptr<Queue>& queue = state.queues[threadId];
    if (!queue) {
        queue = std::make_shared<Queue>();
        queue->threadId = threadId;
    }
    return queue;
}

const std::shared_ptr<Queue>& CurrentQueue()
{
    if (!t_queue.queue) {
        State& state = Global();
        std::lock_guard lock(state.mutex);
        t_queue.queue = QueueOfLocked(state, GetCurrentThreadId());
    }
    return t_queue.queue;
}

} // namespace platform::window_model
