/*
 * Presents the system keyboard as a DirectInput device: state reads go straight to the key feed,
 * and the rest fills in fixed identity and capability records.
 */
#include "platform/dinput/KeyboardDevice.h"

#include <cstring>

#include "platform/dinput/FeedState.h"

namespace platform::input {

namespace {

constexpr DWORD kEnhancedKeyboard = 4; // sub-type: 101/102 keys

} // namespace

void KeyboardDevice::ReadState(void* state) { TakeFedKeys(static_cast<BYTE*>(state)); }

void KeyboardDevice::Describe(DIDEVICEINSTANCEA* instance)
{
    instance->guidInstance = GUID_SysKeyboard;
    instance->guidProduct = GUID_SysKeyboard;
    // The sub-type belongs in the second byte. Shift binds tighter than |, so 4 << 8 gives 0x400,
    // which is then merged with the main type.
    instance->dwDevType = DI8DEVTYPE_KEYBOARD | kEnhancedKeyboard << 8;
    std::strcpy(instance->tszInstanceName, "Keyboard");
    std::strcpy(instance->tszProductName, "Keyboard");
}

void KeyboardDevice::DescribeCaps(DIDEVCAPS* caps)
{
    caps->dwFlags = DIDC_ATTACHED;
    caps->dwDevType = DI8DEVTYPE_KEYBOARD | kEnhancedKeyboard << 8;
    caps->dwButtons = 256;
}

// The keys are not listed one by one: nothing asks for them.
const DeviceObject* KeyboardDevice::Objects(size_t* count)
{
    *count = 0;
    return nullptr;
}

} // namespace platform::input
