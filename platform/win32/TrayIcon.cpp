/*
 * Keeps the list of tray icons the program has put up and passes additions and removals on to an
 * optional host. Shell_NotifyIconA checks a request against the list, lets the host act, then
 * updates the list; ClickTrayIcon goes the other way and turns a click into a posted window
 * message. An icon is identified by its window and id together. The list and the host pointer
 * share one mutex, which is released around calls to the host and to PostMessageA.
 */
#include "platform/win32/TrayIcon.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/win32/Messages.h"

namespace {

struct State {
    std::mutex mutex;
    std::vector<NOTIFYICONDATAA> shown;
    platform::TrayHost* host = nullptr;
};

State& Global()
{
    static State state;
    return state;
}

auto FindShown(State& state, HWND window, UINT id)
{
    return std::find_if(state.shown.begin(), state.shown.end(),
                        [&](const NOTIFYICONDATAA& icon) { return icon.hWnd == window && icon.uID == id; });
}

} // namespace

BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data)
{
    if (data == nullptr || (message != NIM_ADD && message != NIM_DELETE))
        return FALSE;
    State& state = Global();
    platform::TrayHost* host = nullptr;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        const bool shown = FindShown(state, data->hWnd, data->uID) != state.shown.end();
        // One test refuses both bad cases: adding an icon already shown (true == true) and
        // deleting one not shown (false == false).
        if (shown == (message == NIM_ADD))
            return FALSE;
        host = state.host;
    }
    // The host is called unlocked: Qt may run events that call back in.
    if (message == NIM_ADD) {
        // A refusal returns before the list is touched, so a failed icon can be neither clicked
        // nor deleted later.
        if (host != nullptr && !host->Add(*data))
            return FALSE;
        std::lock_guard<std::mutex> lock(state.mutex);
        state.shown.push_back(*data);
        return TRUE;
    }
    if (host != nullptr)
        host->Remove(data->hWnd, data->uID);
    std::lock_guard<std::mutex> lock(state.mutex);
    state.shown.erase(FindShown(state, data->hWnd, data->uID));
    return TRUE;
}

namespace platform {

TrayHost* SetTrayHost(TrayHost* host)
{
    std::lock_guard<std::mutex> lock(Global().mutex);
    // Only the pointer is swapped: icons already in the list are not handed to the new host, and
    // the old one is not deleted.
    return std::exchange(Global().host, host);
}

std::vector<NOTIFYICONDATAA> ShownTrayIcons()
{
    std::lock_guard<std::mutex> lock(Global().mutex);
    return Global().shown;
}

bool ClickTrayIcon(HWND window, UINT id, UINT mouseMessage)
{
    UINT callback = 0;
    {
        std::lock_guard<std::mutex> lock(Global().mutex);
        auto found = FindShown(Global(), window, id);
        if (found == Global().shown.end())
            return false;
        callback = found->uCallbackMessage;
    }
    return PostMessageA(window, callback, id, mouseMessage) != FALSE;
}

} // namespace platform
