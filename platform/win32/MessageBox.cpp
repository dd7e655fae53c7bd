#include "platform/win32/MessageBox.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/os/TextEncoding.h"
#include "platform/win32/Messages.h"

namespace {

// The answer of a user who declines whatever is asked; 0 for an unknown set.
int DecliningButton(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return IDOK;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return 0;
    }
}

int PrintAndDecline(HWND, const char* text, const char* caption, UINT type)
{
    std::string line = platform::Cp932ToUtf8(caption) + ": " + platform::Cp932ToUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return DecliningButton(type);
}

std::atomic<MessageBoxHandler> g_handler{PrintAndDecline};

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    if (DecliningButton(type) == 0)
        return 0;
    // Boxes are only ever shown by the main thread; a worker waits for it.
    return static_cast<int>(platform::CallOnMainThread([&]() -> LRESULT {
        // While the program is ending no box waits for the player: one
        // opened now is not shown, and the button of one the quit closed is
        // not the player's.
        if (platform::IsQuitPending())
            return 0;
        const int answer =
            g_handler.load()(owner, text != nullptr ? text : "", caption != nullptr ? caption : "", type);
        return platform::IsQuitPending() ? 0 : answer;
    }));
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    return g_handler.exchange(handler != nullptr ? handler : PrintAndDecline);
}
