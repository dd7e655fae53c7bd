#include "shell/OnlineShutdown.h"

#include "platform/wininet/WinInet.h"
#include "shell/Login.h"

bool StopOnlineWorkers(DWORD milliseconds)
{
    platform::CancelInternetTransfers(true);
    const bool ended = WaitForLogin(milliseconds);
    // With every worker gone, a later start in the same process may use the
    // network again; a worker that is still stuck stays cancelled.
    if (ended)
        platform::CancelInternetTransfers(false);
    return ended;
}
