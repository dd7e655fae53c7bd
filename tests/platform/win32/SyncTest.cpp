/*
 * Checks events, threads, critical sections and handle errors through the Win32-style calls.
 * Events are tested on one thread with short or zero timeouts, so a wrong reset shows up as a
 * wrong wait result. Thread tests pass data through statics and the thread parameter, and read the
 * results only after waiting for the workers.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>

#include "platform/win32/Sync.h"

namespace {

TEST(Events, AutoResetWakesOneWaitThenResets)
{
    HANDLE event = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    // The event is created signalled; this wait takes the signal, so the next one times out.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    SetEvent(event);
    // An endless wait returns here because SetEvent's signal stays until a wait takes it.
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    CloseHandle(event);
}

TEST(Events, ManualResetStaysSignalledUntilReset)
{
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 1), WAIT_TIMEOUT);
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ResetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(Threads, WaitForEveryWorkerAndReadExitCodes)
{
    constexpr int kWorkers = 8;
    // The worker lambda captures nothing, so the counter is static, and it is set to 0 again in
    // case the test is repeated in one process.
    static std::atomic<int> ran{0};
    ran = 0;
    auto work = [](LPVOID parameter) -> DWORD {
        ++ran;
        return static_cast<DWORD>(reinterpret_cast<uintptr_t>(parameter));
    };
    HANDLE threads[kWorkers];
    for (int i = 0; i < kWorkers; ++i) {
        DWORD id = 0;
        threads[i] = CreateThread(nullptr, 0, work, reinterpret_cast<LPVOID>(uintptr_t(100 + i)), 0, &id);
        ASSERT_NE(threads[i], nullptr);
        EXPECT_NE(id, 0u);
    }
    // TRUE waits for all the workers, so the count below is final.
    EXPECT_EQ(WaitForMultipleObjects(kWorkers, threads, TRUE, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(ran, kWorkers);
    for (int i = 0; i < kWorkers; ++i) {
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeThread(threads[i], &code));
        EXPECT_EQ(code, DWORD(100 + i));
        CloseHandle(threads[i]);
    }
}

TEST(Threads, StackSizeAskedForIsTheWorkersStack)
{
    // 0 takes the default (megabytes); a size asked for is what the worker
    // gets, rounded up to whole pages at most.
    static size_t stackSize = 0;
    // This runs on the new thread, so pthread_self names the worker and not the test's thread.
    auto measure = [](LPVOID) -> DWORD {
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stackSize);
        pthread_attr_destroy(&attributes);
        return 0;
    };
    for (const size_t asked : {size_t{256 * 1024}, size_t{0}}) {
        HANDLE thread = CreateThread(nullptr, asked, measure, nullptr, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
        CloseHandle(thread);
        if (asked != 0) {
            EXPECT_GE(stackSize, asked);
            EXPECT_LT(stackSize, asked + 64 * 1024);
        } else {
            EXPECT_GE(stackSize, size_t{1024 * 1024});
        }
    }
}

TEST(CriticalSection, OwnerMayEnterAgain)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    // The second entry nests, so two leaves are needed before the section is deleted.
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    DeleteCriticalSection(&section);
}

TEST(Handles, BadHandlesFailInsteadOfCrashing)
{
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(nullptr));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

} // namespace
