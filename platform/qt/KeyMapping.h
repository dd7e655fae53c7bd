// Which Windows key a Qt key event stands for: the virtual-key code for the
// window messages and the set-1 scan code (with its extended flag) that
// DirectInput's key codes are made of.
#pragma once

#include <cstdint>

namespace platform::qt {

struct WindowsKey {
    int virtualKey = 0; // 0: no Windows key
    uint8_t scanCode = 0;
    bool extended = false;
};

// From the physical key when the event has an X/evdev key code (evdev code
// + 8), otherwise from Qt's key (with the keypad flag).
WindowsKey MapKey(int qtKey, uint32_t nativeScanCode, bool keypad);

// The code a window message carries: Shift, Ctrl and Alt without their side.
int MessageVirtualKey(int virtualKey);

// A key message's lParam as Windows packs it: repeat count 1, the scan code
// in bits 16-23, the extended flag in bit 24, Alt held in bit 29, the key's
// previous state (down) in bit 30 and the transition (released) in bit 31.
uint32_t KeyMessageLParam(const WindowsKey& key, bool pressed, bool autoRepeat, bool altHeld);

} // namespace platform::qt
