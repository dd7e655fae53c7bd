// The system mouse: movement, wheel and buttons from the window's mouse
// messages. Movement and wheel are relative to the previous read; one wheel
// notch is 120 units (the Z axis's granularity).
#pragma once

#include "platform/dinput/InputDevice.h"

namespace platform::input {

class MouseDevice final : public InputDevice {
public:
    MouseDevice() : InputDevice(c_dfDIMouse2) {}

    HRESULT GetProperty(DIPROP property, DIPROPHEADER* header) override;
    HRESULT SetProperty(DIPROP, const DIPROPHEADER*) override { return DIERR_UNSUPPORTED; }

private:
    void OnAcquired() override;
    void ReadState(void* state) override;
    void Describe(DIDEVICEINSTANCEA* instance) override;
    void DescribeCaps(DIDEVCAPS* caps) override;
    const DeviceObject* Objects(size_t* count) override;
};

} // namespace platform::input
