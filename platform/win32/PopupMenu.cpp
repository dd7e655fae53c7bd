/*
 * Passes a popup menu request to the installed handler and remembers which menu was tracked last.
 */
#include <atomic>

#include "platform/win32/Menus.h"
#include "platform/win32/Messages.h"

namespace {

std::atomic<platform::PopupMenuHandler> g_handler{nullptr};
std::atomic<HMENU> g_lastTracked{nullptr};

} // namespace

BOOL TrackPopupMenu(HMENU menu, UINT, int x, int y, int, HWND owner, const RECT*)
{
    // While the program is ending nothing waits for a choice.
    if (!IsMenu(menu) || platform::IsQuitPending())
        return FALSE;
    // Stored before the handler runs, so the handler already sees this menu as the last one. A
    // refused call leaves the old value.
    g_lastTracked = menu;
    if (platform::PopupMenuHandler handler = g_handler)
        handler(menu, x, y, owner);
    return TRUE;
}

namespace platform {

PopupMenuHandler SetPopupMenuHandler(PopupMenuHandler handler) { return g_handler.exchange(handler); }

HMENU LastTrackedPopupMenu() { return g_lastTracked; }

} // namespace platform
