/*
 * Keeps the pointer's show counter and a fallback position, and maps points between client and
 * screen coordinates through the window's rectangle. A screen backend, when there is one, is told
 * of changes and supplies the position.
 */
#include "platform/win32/Pointer.h"

#include <atomic>

#include "platform/win32/Messages.h"
#include "platform/win32/ScreenBackend.h"

namespace {

std::atomic<int> g_showCounter{0};
// Where the pointer is when no screen tracks it.
std::atomic<LONG> g_x{0};
std::atomic<LONG> g_y{0};

BOOL Offset(HWND window, POINT* point, int sign)
{
    RECT rect;
    if (point == nullptr || !GetWindowRect(window, &rect))
        return FALSE;
    // With the rectangle's corner at (100, 50), client (5, 5) becomes screen (105, 55); a sign of
    // -1 goes back.
    point->x += sign * rect.left;
    point->y += sign * rect.top;
    return TRUE;
}

} // namespace

int ShowCursor(BOOL show)
{
    const int counter = g_showCounter += show ? 1 : -1;
    // Calls nest: two hides from 0 give -2, and only the second show after them makes the pointer
    // visible again.
    if (platform::ScreenBackend* backend = platform::GetScreenBackend())
        backend->SetPointerVisible(counter >= 0);
    return counter;
}

BOOL GetCursorPos(POINT* position)
{
    if (position == nullptr)
        return FALSE;
    if (platform::ScreenBackend* backend = platform::GetScreenBackend())
        *position = backend->PointerPosition();
    else
        *position = POINT{g_x.load(), g_y.load()};
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    g_x = x;
    g_y = y;
    if (platform::ScreenBackend* backend = platform::GetScreenBackend())
        backend->MovePointer(POINT{x, y});
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) { return Offset(window, point, 1); }
BOOL ScreenToClient(HWND window, POINT* point) { return Offset(window, point, -1); }
