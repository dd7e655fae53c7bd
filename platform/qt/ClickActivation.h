// Tells the click that brought the program to the front from another
// program's window, which the game swallows, from a click in a window that
// is already in front. A window manager focuses the window before it lets
// the press through, and without one the press comes first; either way the
// press belongs to the activation.
#pragma once

#include <chrono>

namespace platform::qt {

class ClickActivation {
public:
    using Clock = std::chrono::steady_clock;
    // How long after the program came to the front its first press still
    // counts as the click that brought it: the two come from one event of
    // the user's, however long the program takes to read them.
    static constexpr Clock::duration kWindow = std::chrono::milliseconds(500);

    // The program came to the front (or went behind another program).
    void ApplicationActivated(bool active, Clock::time_point now);
    // A key press: the program was brought to the front some other way.
    void KeyPressed() { m_pending = false; }
    // A button press on the game's view: whether it is the activating click.
    bool IsActivatingPress(bool applicationActive, Clock::time_point now);

private:
    bool m_pending = false;          // activated, no press or key since
    bool m_pressedBehind = false;    // a press came while another program was in front
    Clock::time_point m_activatedAt{};
};

} // namespace platform::qt
