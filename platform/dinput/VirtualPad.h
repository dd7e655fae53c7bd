// A game controller that exists only in this process, for tests: it is
// listed, opened and read like a real pad.
#pragma once

namespace platform {

class VirtualPad {
public:
    // Standard buttons and axes in SDL's game-controller order (A B X Y Back
    // Guide Start, stick clicks, shoulders, direction pad; left X/Y, right
    // X/Y, triggers).
    enum Button { A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
                  DpadUp, DpadDown, DpadLeft, DpadRight, ButtonCount };
    enum Axis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, AxisCount };

    VirtualPad();
    ~VirtualPad(); // unplugs it
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool IsAttached() const { return m_joystick != nullptr; }
    void SetButton(Button button, bool down);
    void SetAxis(Axis axis, int value); // -32768..32767 (triggers 0..32767)
    void Unplug();

private:
    int m_deviceIndex = -1;
    void* m_joystick = nullptr;
};

} // namespace platform
