#include "platform/os/QuitSignals.h"

#include <signal.h>

#include <atomic>

namespace platform {

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<bool> g_quitRequested{false};
std::atomic<bool> g_quitSignalCame{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void RequestQuit(int signal)
{
    if (!g_quitSignalCame.exchange(true)) {
        g_quitRequested.store(true);
        return;
    }
    // The second: its default effect ends the process. The signal is
    // blocked while its handler runs, so it lands as the handler returns.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

} // namespace

void CatchQuitSignals()
{
    g_quitRequested.store(false);
    g_quitSignalCame.store(false);
    struct sigaction action {};
    action.sa_handler = RequestQuit;
    // One handler at a time: a second signal of another kind waits for the
    // first's handler, then finds the first come.
    sigemptyset(&action.sa_mask);
    for (const int signal : kQuitSignals)
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (const int signal : kQuitSignals)
        sigaction(signal, &action, nullptr);
}

bool TakeQuitRequest() { return g_quitRequested.exchange(false); }

bool QuitSignalCame() { return g_quitSignalCame.load(); }

} // namespace platform
