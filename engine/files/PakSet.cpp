// The program's one set of archives and how start-up fills it.
#include <string>

#include "engine/system/Log.h"
#include "engine/files/PakSet.h"
#include "platform/os/PathResolver.h"

// Defined first and so destroyed last: the closer below still walks it at exit.
std::vector<HANDLE> g_PackEvents;

namespace {

// Defined between the two: at exit the archive set goes first (it waits for
// its workers), so no worker can signal an event already closed.
struct CloseEventsAtExit {
    ~CloseEventsAtExit()
    {
        for (HANDLE event : g_PackEvents)
            CloseHandle(event);
    }
} s_closeEventsAtExit;

} // namespace

_CPack g_PackSet;

bool MountPacks(LPCSTR pattern, int mode, std::string* stoppedAt)
{
    WIN32_FIND_DATAA data;
    HANDLE find = pattern != nullptr ? FindFirstFileA(pattern, &data) : INVALID_HANDLE_VALUE;
    if (find == INVALID_HANDLE_VALUE)
        return false;
    // The find data holds the bare file name, so the pattern's folder part is put back in front
    // for Mount.
    const std::string folder(pattern, platform::FileNameOffset(pattern));
    const uint32_t batch = g_PackSet.NewMountBatch();
    // Marks where this call's events begin, so the wait below leaves out those of earlier calls.
    const size_t firstEvent = g_PackEvents.size();
    bool result = false;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        // Manual reset: once signalled, the event stays so, and a later wait or ArePacksMounted
        // still sees it.
        HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        g_PackEvents.push_back(event);
        result = g_PackSet.Mount((folder + data.cFileName).c_str(), mode, event, batch);
        if (!result) {
            LogPrintf("MountPacks: stopped at %s; the archives after it are not mounted", data.cFileName);
            if (stoppedAt != nullptr)
                *stoppedAt = data.cFileName;
            break;
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);
    // After a stop, stoppedAt already has its name and nothing is waited for. A Mount that
    // returned true can still fail later, so the failures are asked for only after the wait.
    if (result && stoppedAt != nullptr) {
        const std::vector<HANDLE> events(g_PackEvents.begin() + static_cast<ptrdiff_t>(firstEvent), g_PackEvents.end());
        WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), TRUE, INFINITE);
        const std::string failed = g_PackSet.FirstFailedMount(batch);
        if (!failed.empty())
            *stoppedAt = failed.substr(platform::FileNameOffset(failed));
    }
    return result;
}

bool ArePacksMounted()
{
    if (g_PackEvents.empty())
        return true;
    // A zero timeout makes this a poll that does not block.
    return WaitForMultipleObjects(static_cast<DWORD>(g_PackEvents.size()), g_PackEvents.data(), TRUE, 0) !=
           WAIT_TIMEOUT;
}
