#include "platform/dinput/InputFeed.h"

#include <cstring>
#include <mutex>

#include "platform/dinput/FeedState.h"
#include "platform/win32/Messages.h"

namespace {

struct Feed {
    std::mutex mutex;
    BYTE keys[256] = {};
    BYTE buttons[8] = {};
    LONG motionX = 0;
    LONG motionY = 0;
    LONG wheel = 0;
    LONG lastX = 0;
    LONG lastY = 0;
    bool hasPosition = false; // movement counts from the second position on
};

Feed g_feed;

BYTE KeyCode(LPARAM lParam)
{
    const BYTE scanCode = static_cast<BYTE>((lParam >> 16) & 0xFF);
    const bool extended = ((lParam >> 24) & 1) != 0;
    return extended ? static_cast<BYTE>(scanCode | 0x80) : scanCode;
}

// Windows packs the client position as two signed 16-bit halves.
void MoveTo(Feed& feed, LPARAM lParam)
{
    const LONG x = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
    const LONG y = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)));
    if (feed.hasPosition) {
        feed.motionX += x - feed.lastX;
        feed.motionY += y - feed.lastY;
    }
    feed.lastX = x;
    feed.lastY = y;
    feed.hasPosition = true;
}

// Nothing is held once the window has lost the keyboard and mouse: their
// releases will go to another window.
void ReleaseEverything(Feed& feed)
{
    std::memset(feed.keys, 0, sizeof feed.keys);
    std::memset(feed.buttons, 0, sizeof feed.buttons);
    feed.hasPosition = false;
}

} // namespace

namespace platform {

void FeedInputMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard lock(g_feed.mutex);
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (BYTE code = KeyCode(lParam))
            g_feed.keys[code] = 0x80;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        g_feed.keys[KeyCode(lParam)] = 0;
        break;
    case WM_MOUSEMOVE: MoveTo(g_feed, lParam); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: g_feed.buttons[0] = 0x80; break;
    case WM_LBUTTONUP: g_feed.buttons[0] = 0; break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: g_feed.buttons[1] = 0x80; break;
    case WM_RBUTTONUP: g_feed.buttons[1] = 0; break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: g_feed.buttons[2] = 0x80; break;
    case WM_MBUTTONUP: g_feed.buttons[2] = 0; break;
    case WM_MOUSEWHEEL: g_feed.wheel += static_cast<int16_t>(HIWORD(wParam)); break;
    case WM_KILLFOCUS: ReleaseEverything(g_feed); break;
    case WM_ACTIVATEAPP:
        if (wParam == 0)
            ReleaseEverything(g_feed);
        break;
    default: break;
    }
}

} // namespace platform

namespace platform::input {

void CopyFedKeys(BYTE keys[256])
{
    std::lock_guard lock(g_feed.mutex);
    std::memcpy(keys, g_feed.keys, sizeof g_feed.keys);
}

void TakeFedMouse(DIMOUSESTATE2* state)
{
    std::lock_guard lock(g_feed.mutex);
    state->lX = g_feed.motionX;
    state->lY = g_feed.motionY;
    state->lZ = g_feed.wheel;
    std::memcpy(state->rgbButtons, g_feed.buttons, sizeof state->rgbButtons);
    g_feed.motionX = g_feed.motionY = g_feed.wheel = 0;
}

void DropFedMouseMotion()
{
    std::lock_guard lock(g_feed.mutex);
    g_feed.motionX = g_feed.motionY = g_feed.wheel = 0;
}

} // namespace platform::input
