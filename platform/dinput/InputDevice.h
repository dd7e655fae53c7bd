// What the keyboard, mouse and pad devices share: the data format, the
// cooperative level and the acquired state, with DirectInput's rules for
// calls made in the wrong order.
#pragma once

#include "platform/dinput/DInput.h"
#include "platform/win32/ComObject.h"

namespace platform::input {

// One input object of a device: where its value lies in the state block and
// its DIDFT_ type with the instance number.
struct DeviceObject {
    DWORD offset;
    DWORD type;
    const char* name;
};

class InputDevice : public ComObject<IDirectInputDevice8A> {
public:
    HRESULT GetCapabilities(DIDEVCAPS* caps) override;
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID context, DWORD types) override;
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT Poll() override;
    HRESULT GetDeviceState(DWORD size, LPVOID state) override;
    HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* instance) override;

protected:
    // The one data format the device takes.
    explicit InputDevice(const DIDATAFORMAT& format) : m_format(format) {}

    bool IsAcquired() const { return m_acquired; }
    void LoseAcquisition() { m_acquired = false; }

    // Whether the device can be acquired now (DI_OK or a failure).
    virtual HRESULT CheckAttached() { return DI_OK; }
    // Called once each time the device becomes acquired.
    virtual void OnAcquired() {}
    // Brings the state up to date; only pads need it (DI_NOEFFECT otherwise).
    virtual HRESULT Update() { return DI_NOEFFECT; }
    // Writes the whole state block of the data format.
    virtual void ReadState(void* state) = 0;
    virtual void Describe(DIDEVICEINSTANCEA* instance) = 0;
    // Every field but dwSize.
    virtual void DescribeCaps(DIDEVCAPS* caps) = 0;
    virtual const DeviceObject* Objects(size_t* count) = 0;

private:
    const DIDATAFORMAT& m_format;
    bool m_formatSet = false;
    bool m_acquired = false;
};

} // namespace platform::input
