#include "platform/os/QuitSignals.h"

#include <signal.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<bool> g_quitRequested{false};
std::atomic<bool> g_quitSignalCame{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void RequestQuit(int)
{
    g_quitRequested.store(true);
    g_quitSignalCame.store(true);
}

} // namespace

void CatchQuitSignals()
{
    g_quitRequested.store(false);
    g_quitSignalCame.store(false);
    struct sigaction action {};
    action.sa_handler = RequestQuit;
    sigemptyset(&action.sa_mask);
    // The handler is used once: the next signal has its default effect.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool TakeQuitRequest() { return g_quitRequested.exchange(false); }

bool QuitSignalCame() { return g_quitSignalCame.load(); }

} // namespace platform
