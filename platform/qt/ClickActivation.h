// Tells the click that brought the program to the front from another
// program's window, which the game swallows, from a click in a window that
// is already in front, by the X server's clock: a window manager focuses the
// window for a press, so the focus comes later than that press, while a
// click on a window brought to the front some other way (the keyboard, a
// task bar) comes later than the focus. Without a window manager the press
// comes first and the program is still behind when it hears of it.
#pragma once

#include <cstdint>

namespace platform::qt {

class ClickActivation {
public:
    // The program came to the front (or went behind another program).
    void ApplicationActivated(bool active);
    // X gave one of the program's top-level windows the keyboard from
    // outside, at this server time (milliseconds).
    void FocusArrived(uint32_t serverTime);
    // A key press: the program was brought to the front some other way.
    void KeyPressed() { m_pending = false; }
    // A button press (its server time) on the game's view: whether it is the
    // press that brought the program to the front. Every press after an
    // activation settles it, the buttons the game ignores too.
    bool IsActivatingPress(bool applicationActive, uint32_t pressTime);

private:
    bool m_pending = false;       // activated, no press or key since
    bool m_pressedBehind = false; // a press came while another program was in front
    bool m_focusKnown = false;    // X told when the focus last arrived
    uint32_t m_focusTime = 0;
};

} // namespace platform::qt
