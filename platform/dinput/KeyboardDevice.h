// The system keyboard: the 256 DIK bytes the window's key messages built.
#pragma once

#include "platform/dinput/InputDevice.h"

namespace platform::input {

class KeyboardDevice final : public InputDevice {
public:
    KeyboardDevice() : InputDevice(c_dfDIKeyboard) {}

    HRESULT GetProperty(DIPROP, DIPROPHEADER*) override { return DIERR_UNSUPPORTED; }
    HRESULT SetProperty(DIPROP, const DIPROPHEADER*) override { return DIERR_UNSUPPORTED; }

private:
    void ReadState(void* state) override;
    void Describe(DIDEVICEINSTANCEA* instance) override;
    void DescribeCaps(DIDEVCAPS* caps) override;
    const DeviceObject* Objects(size_t* count) override;
};

} // namespace platform::input
