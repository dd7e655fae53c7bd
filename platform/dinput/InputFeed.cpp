#include "platform/dinput/InputFeed.h"

#include <mutex>

#include "platform/dinput/FeedState.h"
#include "platform/dinput/KeyTransitions.h"
#include "platform/win32/Messages.h"

namespace {

// Shift, Ctrl, Alt and the Windows keys, left and right: they make a chord
// with the key after them.
bool IsModifierKey(uint8_t key)
{
    switch (key) {
    case DIK_LSHIFT:
    case DIK_RSHIFT:
    case DIK_LCONTROL:
    case DIK_RCONTROL:
    case DIK_LMENU:
    case DIK_RMENU:
    case DIK_LWIN:
    case DIK_RWIN: return true;
    default: return false;
    }
}

struct Feed {
    std::mutex mutex;
    // The state is read once a frame, and frames may be far apart: each
    // change since the last read waits for a read of its own where it
    // needs one (a quick tap reads pressed once, then released).
    platform::input::KeyTransitions<256, 512> keys{IsModifierKey};
    platform::input::KeyTransitions<sizeof(DIMOUSESTATE2::rgbButtons), 64> buttons{nullptr};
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
// when the keys start afresh: it was made in the window; and a key that is
// still down by its next message (a held modifier sent again as a repeat)
// stays down. A withheld key stays withheld: its repeats may still come.
void ReleaseEverything(Feed& feed, bool keepUnreadPresses)
{
    if (keepUnreadPresses) {
        feed.keys.LetGoAll();
        feed.buttons.LetGoAll();
    } else {
        feed.keys.DropAll();
        feed.buttons.DropAll();
    }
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
        if (BYTE code = KeyCode(lParam)) {
            // A withheld key's repeats stay out with it; a new press is the
            // key's again.
            if (IsRepeat(lParam) && g_feed.keysWithheld[code])
                break;
            g_feed.keysWithheld[code] = false;
            g_feed.keys.Press(code, IsRepeat(lParam));
        }
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP: g_feed.keys.Release(KeyCode(lParam)); break;
    case WM_MOUSEMOVE: MoveTo(g_feed, lParam); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: g_feed.buttons.Press(0, false); break;
    case WM_LBUTTONUP: g_feed.buttons.Release(0); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: g_feed.buttons.Press(1, false); break;
    case WM_RBUTTONUP: g_feed.buttons.Release(1); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: g_feed.buttons.Press(2, false); break;
    case WM_MBUTTONUP: g_feed.buttons.Release(2); break;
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
        g_feed.keys.Forget(code);
        g_feed.keysWithheld[code] = true;
    }
}

void SettleMouseButtons()
{
    std::lock_guard lock(g_feed.mutex);
    g_feed.buttons.Settle();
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

void TakeFedKeys(BYTE keys[256])
{
    std::lock_guard lock(g_feed.mutex);
    g_feed.keys.Read(keys);
}

void TakeFedMouse(DIMOUSESTATE2* state)
{
    std::lock_guard lock(g_feed.mutex);
    state->lX = g_feed.motionX;
    state->lY = g_feed.motionY;
    state->lZ = g_feed.wheel;
    g_feed.buttons.Read(state->rgbButtons);
    g_feed.motionX = g_feed.motionY = g_feed.wheel = 0;
}

void DropFedMouseMotion()
{
    std::lock_guard lock(g_feed.mutex);
    g_feed.motionX = g_feed.motionY = g_feed.wheel = 0;
}

} // namespace platform::input
