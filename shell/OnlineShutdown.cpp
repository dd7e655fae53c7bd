#include "shell/OnlineShutdown.h"

#include "platform/wininet/WinInet.h"
#include "shell/Login.h"
#include "shell/MazeCounter.h"
#include "shell/settings/NewsFetch.h"

bool StopOnlineWorkers(DWORD milliseconds)
{
    platform::CancelInternetTransfers(true);
    const bool ended = WaitForLogin(milliseconds) && WaitForNewsFetch(milliseconds) &&
                       WaitMazeCounterThreads(milliseconds) == 0;
    // With every worker gone, a later start in the same process may use the
    // network again; a worker that is still stuck stays cancelled.
    if (ended)
        platform::CancelInternetTransfers(false);
    return ended;
}
