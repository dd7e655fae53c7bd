// IDirectInput8A: makes the system keyboard and mouse devices and the pad
// devices of attached game controllers, and lists the controllers.
#pragma once

#include "platform/dinput/DInput.h"
#include "platform/win32/ComObject.h"

namespace platform::input {

class DirectInputObject final : public ComObject<IDirectInput8A> {
public:
    HRESULT CreateDevice(const GUID& instance, IDirectInputDevice8A** device, IUnknown* outer) override;
    HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, LPVOID context,
                        DWORD flags) override;

private:
    ~DirectInputObject() override = default;
};

} // namespace platform::input
