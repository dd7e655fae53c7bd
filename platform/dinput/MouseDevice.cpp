/*
 * Presents the system mouse as a DirectInput device with three relative axes and three buttons.
 * One object table serves both the object listing and the property lookup, so offsets and ids
 * agree between them. Motion comes from the shared feed, which is cleared of motion on acquisition
 * and taken on each state read.
 */
#include "platform/dinput/MouseDevice.h"

#include <cstring>
#include <iterator>

#include "platform/dinput/FeedState.h"

namespace platform::input {

namespace {

constexpr DWORD kWheelOffset = 8;
constexpr DWORD kWheelNotch = 120;

const DeviceObject kObjects[] = {
    {0, DIDFT_RELAXIS | DIDFT_MAKEINSTANCE(0), "X Axis"},
    {4, DIDFT_RELAXIS | DIDFT_MAKEINSTANCE(1), "Y Axis"},
    {kWheelOffset, DIDFT_RELAXIS | DIDFT_MAKEINSTANCE(2), "Wheel"},
    {12, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(0), "Button 0"},
    {13, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(1), "Button 1"},
    {14, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(2), "Button 2"},
};

// Matches by data offset or by object id, as dwHow says. DIPH_DEVICE matches nothing, so a query
// for the whole device ends as "object not found".
const DeviceObject* FindObject(const DIPROPHEADER& header)
{
    for (const DeviceObject& object : kObjects) {
        if ((header.dwHow == DIPH_BYOFFSET && object.offset == header.dwObj) ||
            (header.dwHow == DIPH_BYID && object.type == header.dwObj))
            return &object;
    }
    return nullptr;
}

} // namespace

HRESULT MouseDevice::GetProperty(DIPROP property, DIPROPHEADER* header)
{
    if (header == nullptr || header->dwHeaderSize != sizeof(DIPROPHEADER))
        return DIERR_INVALIDPARAM;
    if (property != DIPROP_GRANULARITY)
        return DIERR_UNSUPPORTED;
    if (header->dwSize != sizeof(DIPROPDWORD))
        return DIERR_INVALIDPARAM;
    const DeviceObject* object = FindObject(*header);
    // Offset 12 does find Button 0, but its type has no axis bits, so it is refused like an
    // unknown object.
    if (object == nullptr || (object->type & DIDFT_AXIS) == 0)
        return DIERR_OBJECTNOTFOUND;
    reinterpret_cast<DIPROPDWORD*>(header)->dwData = object->offset == kWheelOffset ? kWheelNotch : 1;
    return DI_OK;
}

// Without this, movement fed before the acquisition would show up as a jump in the first read.
void MouseDevice::OnAcquired() { DropFedMouseMotion(); }

void MouseDevice::ReadState(void* state) { TakeFedMouse(static_cast<DIMOUSESTATE2*>(state)); }

void MouseDevice::Describe(DIDEVICEINSTANCEA* instance)
{
    instance->guidInstance = GUID_SysMouse;
    instance->guidProduct = GUID_SysMouse;
    instance->dwDevType = DI8DEVTYPE_MOUSE;
    std::strcpy(instance->tszInstanceName, "Mouse");
    std::strcpy(instance->tszProductName, "Mouse");
}

void MouseDevice::DescribeCaps(DIDEVCAPS* caps)
{
    caps->dwFlags = DIDC_ATTACHED;
    caps->dwDevType = DI8DEVTYPE_MOUSE;
    caps->dwAxes = 3;
    caps->dwButtons = 3;
}

const DeviceObject* MouseDevice::Objects(size_t* count)
{
    *count = std::size(kObjects);
    return kObjects;
}

} // namespace platform::input
