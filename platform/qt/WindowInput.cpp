/*
 * Translates Qt's key, mouse, wheel and focus events into Win32 messages. Most go through
 * PostInput, which queues the message for the window and feeds it to DirectInput; characters and
 * activation are only posted, and a few mouse messages differ between the two. Keys also update
 * the recorded key state, which is cleared when focus is lost or regained so that no key stays
 * down. The two point conversions relate a stretched view's pixels to the client area the game
 * believes it has.
 */
#include "platform/qt/WindowInput.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>
#include <string>

#include "platform/dinput/InputFeed.h"
#include "platform/os/TextEncoding.h"
#include "platform/qt/KeyMapping.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Messages.h"

namespace platform::qt {
namespace {

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Input messages go to the game and, at the same moment, to DirectInput.
void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PostInputMessage(window, message, wParam, lParam);
    FeedInputMessage(message, wParam, lParam);
}

// Each coordinate is cut to a signed 16-bit half, so negatives survive: (-1, 5) packs to
// 0x0005FFFF.
LPARAM PackPoint(int x, int y)
{
    return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(static_cast<int16_t>(x)), static_cast<WORD>(static_cast<int16_t>(y))));
}

WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WPARAM flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// The down message of the button; up is one more, double click two more.
UINT ButtonDownMessage(Qt::MouseButton button)
{
    // Zero marks a button the game is not told about; IsGameButton and PostMouseButton both rely
    // on it.
    switch (button) {
    case Qt::LeftButton: return WM_LBUTTONDOWN;
    case Qt::RightButton: return WM_RBUTTONDOWN;
    case Qt::MiddleButton: return WM_MBUTTONDOWN;
    default: return 0;
    }
}

// Posts one WM_CHAR per byte, so a double-byte character takes two: "あ" arrives as 0x82, then
// 0xA0.
void PostCharacters(HWND window, const QString& text)
{
    const std::string bytes = Utf8ToCp932(text.toStdString());
    for (unsigned char byte : bytes)
        PostMessageA(window, WM_CHAR, byte, 1);
}

// An empty view or client counts as unstretched, which keeps the conversions from dividing by
// zero.
bool Stretched(SIZE view, SIZE client)
{
    return view.cx > 0 && view.cy > 0 && client.cx > 0 && client.cy > 0 &&
           (view.cx != client.cx || view.cy != client.cy);
}

// The key last released and when (the event's time stamp); main thread.
struct Release {
    int virtualKey = 0;
    uint64_t time = 0;
};
// Written on each release and compared on the next press, to recognise a repeat that Qt did not
// flag.
Release g_lastRelease;

} // namespace

void PostKey(HWND window, const WindowsKey& key, bool pressed, bool autoRepeat, uint64_t time)
{
    // Keys without a mapping are dropped, and so are releases inside an auto-repeat: Windows
    // repeats only the down message of a held key.
    if (key.virtualKey == 0 || (!pressed && autoRepeat))
        return;
    // X repeats a held key as a release and a press at one time; Qt flags
    // the pair only when it saw the press in time.
    if (!pressed)
        g_lastRelease = {key.virtualKey, time};
    else if (time != 0 && g_lastRelease.virtualKey == key.virtualKey && g_lastRelease.time == time)
        autoRepeat = true;
    RecordKeyEvent(key.virtualKey, pressed);
    const bool altHeld = (GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
    // VK_F1 + 9 is F10, which Windows reports as a system key even without Alt. The Alt key is
    // tested by itself because its own release may find Alt no longer held.
    const bool system = altHeld || key.virtualKey == VK_F1 + 9 || MessageVirtualKey(key.virtualKey) == VK_MENU;
    const uint32_t lParam = KeyMessageLParam(key, pressed, autoRepeat, altHeld);
    const UINT message = system ? (pressed ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (pressed ? WM_KEYDOWN : WM_KEYUP);
    PostInput(window, message, static_cast<WPARAM>(MessageVirtualKey(key.virtualKey)), static_cast<LPARAM>(lParam));
}

void PostKeyEvent(HWND window, const QKeyEvent& event, bool pressed)
{
    const WindowsKey key = MapKey(event.key(), event.nativeScanCode(), (event.modifiers() & Qt::KeypadModifier) != 0);
    PostKey(window, key, pressed, event.isAutoRepeat(), event.timestamp());
    // Characters follow the key-down that produced them, repeats included; a release posts none
    // even if its event has text.
    if (pressed && !event.text().isEmpty())
        PostCharacters(window, event.text());
}

// With a 1280-wide view on a 640-wide client, x = 3 gives 1.5 and so pixel 1, while x = -1 gives
// -0.5 and so -1; truncation would put that at 0, inside the client.
POINT ViewToClient(double x, double y, SIZE view, SIZE client)
{
    if (!Stretched(view, client))
        return POINT{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
    // Floored: left of or above the view is outside the client area too.
    return POINT{static_cast<LONG>(std::floor(x * client.cx / view.cx)),
                 static_cast<LONG>(std::floor(y * client.cy / view.cy))};
}

POINT ClientToView(POINT point, SIZE view, SIZE client)
{
    if (!Stretched(view, client))
        return point;
    // The first view pixel of the client pixel's span, which maps back into
    // that pixel however the sizes divide, for a view stretched larger.
    const auto start = [](LONG position, LONG viewSize, LONG clientSize) {
        // Client pixel 3 of 640 in a view 1000 wide starts at 4.69, so the answer is 5, which maps
        // back to 3.2 and pixel 3. Rounding down to 4 would map back to pixel 2.
        return static_cast<LONG>(std::ceil(static_cast<double>(position) * viewSize / clientSize));
    };
    return POINT{start(point.x, view.cx, client.cx), start(point.y, view.cy, client.cy)};
}

bool IsGameButton(const QMouseEvent& event) { return ButtonDownMessage(event.button()) != 0; }

void PostMouseMove(HWND window, const QMouseEvent& event, POINT client)
{
    PostInput(window, WM_MOUSEMOVE, MouseKeyFlags(event.buttons(), event.modifiers()),
              PackPoint(client.x, client.y));
}

// Queued for the window only: DirectInput is not fed, since the mouse did not move. With no event
// at hand, buttons and modifiers are asked of Qt.
void PostPointerRest(HWND window, POINT client)
{
    PostInputMessage(window, WM_MOUSEMOVE,
                     MouseKeyFlags(QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers()),
                     PackPoint(client.x, client.y));
}

void PostMouseButton(HWND window, const QMouseEvent& event, POINT client, bool pressed, bool doubleClick)
{
    const UINT down = ButtonDownMessage(event.button());
    if (down == 0)
        return;
    const WPARAM flags = MouseKeyFlags(event.buttons(), event.modifiers());
    const LPARAM point = PackPoint(client.x, client.y);
    // For the left button, down is 0x201, up 0x202 and double click 0x203.
    const UINT message = !pressed ? down + 1 : doubleClick ? down + 2 : down;
    PostInputMessage(window, message, flags, point);
    // DirectInput sees the second press of a double click as a press.
    FeedInputMessage(pressed ? down : down + 1, flags, point);
}

void PostMouseWheel(HWND window, const QWheelEvent& event)
{
    const int delta = event.angleDelta().y(); // eighths of a degree: 120 a notch
    // Zero for a purely horizontal scroll, which posts nothing.
    if (delta == 0)
        return;
    // Unlike the other mouse messages, WM_MOUSEWHEEL carries screen coordinates. The delta is
    // signed in the high word: one notch towards the user, -120, becomes 0xFF88.
    const QPoint global = event.globalPosition().toPoint();
    const WPARAM wParam = MAKELONG(static_cast<WORD>(MouseKeyFlags(event.buttons(), event.modifiers())),
                                   static_cast<WORD>(static_cast<int16_t>(delta)));
    PostInput(window, WM_MOUSEWHEEL, wParam, PackPoint(global.x(), global.y()));
}

// WM_ACTIVATE is posted before the focus message in both directions. On leaving, the keys are
// released because their real releases will go to another window.
void PostActivation(HWND window, bool active)
{
    PostMessageA(window, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
    if (active) {
        StartKeysAfresh(window, HeldModifierKeys());
    } else {
        ReleaseAllKeys();
        PostInput(window, WM_KILLFOCUS, 0, 0);
    }
}

// Posts the activation alone; no focus message is sent and the keys are left as they are.
void PostClickActivation(HWND window)
{
    SettleMouseButtons();
    PostMessageA(window, WM_ACTIVATE, WA_CLICKACTIVE, 0);
}

void PostApplicationActivation(HWND window, bool active)
{
    if (!active)
        ReleaseAllKeys();
    PostInput(window, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

void StartKeysAfresh(HWND window, const std::vector<WindowsKey>& held)
{
    ReleaseAllKeys();
    // Forgotten so that a press after the return is not paired with a release from before it.
    g_lastRelease = {};
    PostInput(window, WM_SETFOCUS, 0, 0);
    // Keys still held are posted as repeats, not new presses. Time 0 keeps them out of the release
    // comparison in PostKey.
    for (const WindowsKey& key : held)
        PostKey(window, key, true, true, 0);
}

std::vector<WindowsKey> HeldModifierKeys()
{
    // Asks the system for the current state; keyboardModifiers() would only tell what the last
    // event Qt received said, which is stale after an absence.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    std::vector<WindowsKey> keys;
    for (const auto& [modifier, key] : {std::pair{Qt::ShiftModifier, Qt::Key_Shift},
                                        std::pair{Qt::ControlModifier, Qt::Key_Control},
                                        std::pair{Qt::AltModifier, Qt::Key_Alt}})
        if (held & modifier)
            keys.push_back(MapKey(key, 0, false));
    return keys;
}

} // namespace platform::qt
