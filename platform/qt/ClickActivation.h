// Tells the click that brought the game's window to the front from another
// window, which the game swallows, from a click in a window that is already
// in front, by the X server's clock: a window manager focuses the window for
// a press, so the focus comes later than that press, while a click on a
// window brought to the front some other way (the keyboard, a task bar)
// comes later than the focus. Without a window manager the press comes
// first, while the program is still behind.
#pragma once

#include <cstdint>

namespace platform::qt {

class ClickActivation {
public:
    // X gave the game's window the keyboard from outside it (another
    // program's window, a dialog), at this server time (milliseconds).
    void FocusArrived(uint32_t serverTime);
    // X took the keyboard from the game's window to outside it.
    void FocusLeft() { m_pending = false; }
    // A key press: the window was brought to the front some other way.
    void KeyPressed() { m_pending = false; }
    // A button press (its server time) on the game's view: whether it is the
    // press that brought the window to the front. Every press after the
    // focus came settles it, the buttons the game ignores too.
    bool IsActivatingPress(bool applicationActive, uint32_t pressTime);

private:
    bool m_pending = false;       // the focus came, no press or key since
    bool m_pressedBehind = false; // a press came while another program was in front
    uint32_t m_focusTime = 0;     // when the focus last came (with m_pending)
};

} // namespace platform::qt
