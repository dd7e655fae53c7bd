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
    // Pressed since the last read: a press and release between two reads
    // still reads pressed once (the state is read once a frame, and a quick
    // tap is shorter than a frame).
    BYTE keysPressed[256] = {};
    BYTE buttonsPressed[8] = {};
    // Keys whose press became a window command: left out, their repeats
    // too, until pressed anew.
    bool keysWithheld[256] = {};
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

// A key message's previous-state bit: the key was down already.
bool IsRepeat(LPARAM lParam) { return (lParam & 0x40000000) != 0; }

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

// Nothing is held once the window has lost the keyboard and mouse (their
// releases will go to another window) or has them back (releases may have
// gone elsewhere). A press no read has seen yet still reads pressed once
// when the keys start afresh: it was made in the window. A withheld key
// stays withheld: its repeats may still come here.
void ReleaseEverything(Feed& feed, bool keepUnreadPresses)
{
    std::memset(feed.keys, 0, sizeof feed.keys);
    std::memset(feed.buttons, 0, sizeof feed.buttons);
    if (!keepUnreadPresses) {
        std::memset(feed.keysPressed, 0, sizeof feed.keysPressed);
        std::memset(feed.buttonsPressed, 0, sizeof feed.buttonsPressed);
    }
    feed.hasPosition = false;
}

void Press(BYTE* held, BYTE* pressed, size_t index)
{
    held[index] = 0x80;
    pressed[index] = 0x80;
}

// The state as a read sees it: held, or pressed since the last read. The
// presses are used up by the read.
template <size_t N>
void TakeState(BYTE (&held)[N], BYTE (&pressed)[N], BYTE* out)
{
    for (size_t i = 0; i < N; ++i)
        out[i] = held[i] | pressed[i];
    std::memset(pressed, 0, N);
}

} // namespace

namespace platform {

void FeedInputMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard lock(g_feed.mutex);
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (BYTE code = KeyCode(lParam)) {
            // A withheld key's repeats stay out with it; a new press is the
            // key's again.
            if (IsRepeat(lParam) && g_feed.keysWithheld[code])
                break;
            g_feed.keysWithheld[code] = false;
            Press(g_feed.keys, g_feed.keysPressed, code);
        }
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP: g_feed.keys[KeyCode(lParam)] = 0; break;
    case WM_MOUSEMOVE: MoveTo(g_feed, lParam); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: Press(g_feed.buttons, g_feed.buttonsPressed, 0); break;
    case WM_LBUTTONUP: g_feed.buttons[0] = 0; break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: Press(g_feed.buttons, g_feed.buttonsPressed, 1); break;
    case WM_RBUTTONUP: g_feed.buttons[1] = 0; break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: Press(g_feed.buttons, g_feed.buttonsPressed, 2); break;
    case WM_MBUTTONUP: g_feed.buttons[2] = 0; break;
    case WM_MOUSEWHEEL: g_feed.wheel += static_cast<int16_t>(HIWORD(wParam)); break;
    case WM_KILLFOCUS: ReleaseEverything(g_feed, false); break;
    case WM_SETFOCUS: ReleaseEverything(g_feed, true); break;
    case WM_ACTIVATEAPP:
        if (wParam == 0)
            ReleaseEverything(g_feed, false);
        break;
    default: break;
    }
}

void WithholdKey(LPARAM lParam)
{
    std::lock_guard lock(g_feed.mutex);
    if (BYTE code = KeyCode(lParam)) {
        g_feed.keys[code] = 0;
        g_feed.keysPressed[code] = 0;
        g_feed.keysWithheld[code] = true;
    }
}

bool IsWithheldRepeat(UINT msg, LPARAM lParam)
{
    if ((msg != WM_KEYDOWN && msg != WM_SYSKEYDOWN) || !IsRepeat(lParam))
        return false;
    std::lock_guard lock(g_feed.mutex);
    return g_feed.keysWithheld[KeyCode(lParam)];
}

} // namespace platform

namespace platform::input {

void CopyFedKeys(BYTE keys[256])
{
    std::lock_guard lock(g_feed.mutex);
    TakeState(g_feed.keys, g_feed.keysPressed, keys);
}

void TakeFedMouse(DIMOUSESTATE2* state)
{
    std::lock_guard lock(g_feed.mutex);
    state->lX = g_feed.motionX;
    state->lY = g_feed.motionY;
    state->lZ = g_feed.wheel;
    static_assert(sizeof state->rgbButtons == sizeof g_feed.buttons);
    TakeState(g_feed.buttons, g_feed.buttonsPressed, state->rgbButtons);
    g_feed.motionX = g_feed.motionY = g_feed.wheel = 0;
}

void DropFedMouseMotion()
{
    std::lock_guard lock(g_feed.mutex);
    g_feed.motionX = g_feed.motionY = g_feed.wheel = 0;
}

} // namespace platform::input
