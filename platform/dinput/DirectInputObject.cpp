/*
 * Turns an instance GUID into a new device and reports attached pads to a callback. Both paths
 * walk ListAttachedPads, so a GUID received during enumeration can be passed to CreateDevice,
 * which searches the list again and needs the pad to be in it still.
 */
#include "platform/dinput/DirectInputObject.h"

#include "platform/dinput/KeyboardDevice.h"
#include "platform/dinput/MouseDevice.h"
#include "platform/dinput/PadDevice.h"
#include "platform/dinput/SdlPads.h"

namespace platform::input {

namespace {

IDirectInputDevice8A* OpenPad(const GUID& instance)
{
    for (const AttachedPad& pad : ListAttachedPads()) {
        if (IsEqualGUID(pad.instance, instance))
            return PadDevice::Open(pad);
    }
    return nullptr;
}

} // namespace

HRESULT DirectInputObject::CreateDevice(const GUID& instance, IDirectInputDevice8A** device, IUnknown* outer)
{
    if (device == nullptr)
        return E_POINTER;
    *device = nullptr;
    if (outer != nullptr)
        return DIERR_NOAGGREGATION;
    if (IsEqualGUID(instance, GUID_SysKeyboard))
        *device = new KeyboardDevice();
    else if (IsEqualGUID(instance, GUID_SysMouse))
        *device = new MouseDevice();
    else
        *device = OpenPad(instance);
    // Null here means that no listed pad has the GUID or that PadDevice::Open returned none; both
    // give the same code.
    return *device != nullptr ? DI_OK : DIERR_DEVICENOTREG;
}

HRESULT DirectInputObject::EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, LPVOID context,
                                       DWORD)
{
    if (callback == nullptr)
        return DIERR_INVALIDPARAM;
    // Only game controllers are listed; the keyboard and mouse have their
    // fixed GUIDs.
    if (deviceClass != DI8DEVCLASS_GAMECTRL)
        return DIERR_UNSUPPORTED;
    for (const AttachedPad& pad : ListAttachedPads()) {
        // Each pad gets a fresh block that lasts for one turn of the loop, so a callback must copy
        // what it wants to keep.
        DIDEVICEINSTANCEA instance{};
        instance.dwSize = sizeof instance;
        DescribeAttachedPad(pad, &instance);
        if (callback(&instance, context) == DIENUM_STOP)
            break;
    }
    return DI_OK;
}

} // namespace platform::input
