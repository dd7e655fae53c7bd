/*
 * Keeps the clipboard as one text for the whole process, guarded by a mutex. A caller opens it,
 * empties it, sets its text and closes it again; emptying and setting fail unless it is open,
 * while ClipboardText reads at any time.
 */
#include "platform/win32/Clipboard.h"

#include <cstring>
#include <mutex>

#include "platform/win32/Memory.h"
#include "platform/win32/ScreenBackend.h"

namespace {

struct Clipboard {
    std::mutex mutex;
    bool open = false;
    std::string text;
};

Clipboard& Global()
{
    static Clipboard clipboard;
    return clipboard;
}

} // namespace

// The window handle is ignored, so a second open fails until CloseClipboard, even for the same
// window.
BOOL OpenClipboard(HWND)
{
    Clipboard& clipboard = Global();
    std::lock_guard lock(clipboard.mutex);
    if (clipboard.open)
        return FALSE;
    clipboard.open = true;
    return TRUE;
}

BOOL CloseClipboard()
{
    Clipboard& clipboard = Global();
    std::lock_guard lock(clipboard.mutex);
    const bool wasOpen = clipboard.open;
    clipboard.open = false;
    return wasOpen ? TRUE : FALSE;
}

BOOL EmptyClipboard()
{
    Clipboard& clipboard = Global();
    std::lock_guard lock(clipboard.mutex);
    if (!clipboard.open)
        return FALSE;
    clipboard.text.clear();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    std::string text;
    {
        Clipboard& clipboard = Global();
        std::lock_guard lock(clipboard.mutex);
        // On refusal the block is not freed and stays the caller's.
        if (!clipboard.open || format != CF_TEXT || data == nullptr)
            return nullptr;
        clipboard.text = static_cast<const char*>(GlobalLock(data));
        text = clipboard.text;
    }
    GlobalFree(data);
    // Called with the mutex released and on a copy of the text, so the backend may call back into
    // the clipboard.
    if (platform::ScreenBackend* backend = platform::GetScreenBackend())
        backend->SetClipboardText(text);
    return data;
}

namespace platform {

std::string ClipboardText()
{
    Clipboard& clipboard = Global();
    std::lock_guard lock(clipboard.mutex);
    return clipboard.text;
}

} // namespace platform
