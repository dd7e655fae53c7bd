/*
 * Defines the data formats and ids the header declares, and creates the DirectInput object from
 * which a caller gets its devices. SetDataFormat matches a format by size and flags, so each one
 * must agree with the state block its device fills.
 */
#include "platform/dinput/DInput.h"

#include "platform/dinput/DirectInputObject.h"
#include "platform/win32/ComObject.h"

// Only the sizes and flags of the standard formats are looked at.
const DIDATAFORMAT c_dfDIKeyboard = {24, 16, DIDF_RELAXIS, 256, 256, nullptr};
const DIDATAFORMAT c_dfDIMouse2 = {24, 16, DIDF_RELAXIS, sizeof(DIMOUSESTATE2), 11, nullptr};
const DIDATAFORMAT c_dfDIJoystick2 = {24, 16, DIDF_ABSAXIS, sizeof(DIJOYSTATE2), 164, nullptr};

const GUID GUID_SysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID IID_IDirectInput8A = {0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};

HRESULT DirectInput8Create(HINSTANCE, DWORD version, const GUID& iid, LPVOID* out, IUnknown* outer)
{
    // Clearing the result before the other checks means a caller finds null there after any of
    // their failures.
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    if (outer != nullptr)
        return DIERR_NOAGGREGATION;
    if (version != DIRECTINPUT_VERSION)
        return DIERR_OLDDIRECTINPUTVERSION;
    if (!IsEqualGUID(iid, IID_IDirectInput8A))
        return E_NOINTERFACE;
    *out = static_cast<IDirectInput8A*>(new platform::input::DirectInputObject());
    return DI_OK;
}
