#include "platform/win32/Sync.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <vector>

#include "platform/win32/KernelObject.h"
#include "platform/win32/LastError.h"

namespace {

using platform::KernelObject;

// Waiting is on one shared condition variable so that WaitForMultipleObjects
// can watch several objects at once. A change notifies before it lets go of
// the mutex: a waiter that sees a thread ended may end the process, and the
// two with it, so whoever notifies has to be done with them by then.

struct EventObject : KernelObject {};

struct ThreadObject : KernelObject {
    DWORD exitCode = STILL_ACTIVE; // guarded by g_waitMutex
    DWORD id = 0;                  // guarded by g_waitMutex
};

std::mutex g_waitMutex;
std::condition_variable g_waitChanged;

KernelObject* FromHandle(HANDLE handle) { return platform::KernelObjectFromHandle(handle); }

void Release(KernelObject* object)
{
    if (object->references.fetch_sub(1) == 1)
        delete object;
}

// Consumes the signal of an auto-reset event. Caller holds g_waitMutex.
bool TakeSignal(KernelObject* object)
{
    if (!object->signalled)
        return false;
    if (!object->manualReset)
        object->signalled = false;
    return true;
}

template <typename Ready>
bool WaitUntil(std::unique_lock<std::mutex>& lock, DWORD milliseconds, Ready ready)
{
    if (milliseconds == INFINITE) {
        g_waitChanged.wait(lock, ready);
        return true;
    }
    return g_waitChanged.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
}

struct ThreadLaunch {
    ThreadObject* thread;
    LPTHREAD_START_ROUTINE start;
    LPVOID parameter;
};

void* RunThread(void* argument)
{
    const ThreadLaunch launch = *static_cast<ThreadLaunch*>(argument);
    delete static_cast<ThreadLaunch*>(argument);
    ThreadObject* thread = launch.thread;
    {
        std::lock_guard lock(g_waitMutex);
        thread->id = GetCurrentThreadId();
        g_waitChanged.notify_all();
    }
    const DWORD code = launch.start(launch.parameter);
    {
        std::lock_guard lock(g_waitMutex);
        thread->exitCode = code;
        thread->signalled = true;
        g_waitChanged.notify_all();
    }
    Release(thread);
    return nullptr;
}

} // namespace

void InitializeCriticalSection(CRITICAL_SECTION*) {}
void DeleteCriticalSection(CRITICAL_SECTION*) {}
void EnterCriticalSection(CRITICAL_SECTION* section) { section->mutex.lock(); }
void LeaveCriticalSection(CRITICAL_SECTION* section) { section->mutex.unlock(); }
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) { return section->mutex.try_lock() ? TRUE : FALSE; }

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR)
{
    auto* event = new EventObject;
    event->manualReset = manualReset != FALSE;
    event->signalled = initialState != FALSE;
    return event;
}

BOOL SetEvent(HANDLE handle)
{
    auto* event = dynamic_cast<EventObject*>(FromHandle(handle));
    if (event == nullptr)
        return FALSE;
    std::lock_guard lock(g_waitMutex);
    event->signalled = true;
    g_waitChanged.notify_all();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle)
{
    auto* event = dynamic_cast<EventObject*>(FromHandle(handle));
    if (event == nullptr)
        return FALSE;
    std::lock_guard lock(g_waitMutex);
    event->signalled = false;
    return TRUE;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD,
                    DWORD* threadId)
{
    if (start == nullptr)
        return nullptr;
    auto* thread = new ThreadObject;
    thread->references = 2; // the caller's handle and the running thread
    auto* launch = new ThreadLaunch{thread, start, parameter};
    // A small stack asked for is honoured: the C library keeps freed stacks
    // of up to some tens of megabytes for the next threads, so workers
    // started by the dozen reuse them instead of mapping 8 MB each.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attributes, std::max<size_t>(stackSize, PTHREAD_STACK_MIN));
    pthread_t handle;
    const int error = pthread_create(&handle, &attributes, RunThread, launch);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        delete launch;
        delete thread;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Only a caller that asks for the id waits for the thread to start.
    if (threadId != nullptr) {
        std::unique_lock lock(g_waitMutex);
        g_waitChanged.wait(lock, [thread] { return thread->id != 0; });
        *threadId = thread->id;
    }
    return thread;
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode)
{
    auto* thread = dynamic_cast<ThreadObject*>(FromHandle(handle));
    if (thread == nullptr || exitCode == nullptr)
        return FALSE;
    std::lock_guard lock(g_waitMutex);
    *exitCode = thread->exitCode;
    return TRUE;
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &handle, TRUE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    if (count == 0 || handles == nullptr)
        return WAIT_FAILED;
    std::vector<KernelObject*> objects;
    for (DWORD i = 0; i < count; ++i) {
        KernelObject* object = FromHandle(handles[i]);
        if (object == nullptr)
            return WAIT_FAILED;
        objects.push_back(object);
    }
    std::unique_lock lock(g_waitMutex);
    DWORD result = WAIT_TIMEOUT;
    auto ready = [&] {
        if (waitAll) {
            for (auto* object : objects)
                if (!object->signalled)
                    return false;
            for (auto* object : objects)
                TakeSignal(object);
            result = WAIT_OBJECT_0;
            return true;
        }
        for (DWORD i = 0; i < count; ++i) {
            if (TakeSignal(objects[i])) {
                result = WAIT_OBJECT_0 + i;
                return true;
            }
        }
        return false;
    };
    WaitUntil(lock, milliseconds, ready);
    return result;
}

BOOL CloseHandle(HANDLE handle)
{
    KernelObject* object = FromHandle(handle);
    if (object == nullptr)
        return FALSE;
    Release(object);
    return TRUE;
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
