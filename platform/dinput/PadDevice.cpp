/*
 * Reads an SDL game controller and presents it as a DIJOYSTATE2 joystick. Tables tie the two sides
 * together by position: axis sources, button sources, and the DirectInput objects, whose first six
 * entries must stay in axis order. A pad is opened from its listing entry, its SDL state is
 * refreshed by Update or CheckAttached, and ReadState then scales each axis into the range kept
 * for it. SetProperty changes those ranges, and the next read uses them. ReadState does not
 * refresh SDL itself, so it reports what the last refresh took in.
 */
#include "platform/dinput/PadDevice.h"

#include <SDL.h>

#include <cstring>
#include <iterator>

namespace platform::input {

namespace {

constexpr LONG kDefaultRangeMin = 0;
constexpr LONG kDefaultRangeMax = 65535;
constexpr DWORD kPovCentred = 0xFFFFFFFF;
constexpr DWORD kStandardGamepad = 2; // device sub-type
constexpr DWORD kDeviceType = DI8DEVTYPE_GAMEPAD | kStandardGamepad << 8 | DIDEVTYPE_HID;

// In the order of the axis fields of DIJOYSTATE2: lX lY lZ lRx lRy lRz.
const SDL_GameControllerAxis kAxisSources[PadDevice::kAxes] = {
    SDL_CONTROLLER_AXIS_LEFTX,       SDL_CONTROLLER_AXIS_LEFTY,  SDL_CONTROLLER_AXIS_TRIGGERLEFT,
    SDL_CONTROLLER_AXIS_RIGHTX,      SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};

// The position here is the index in rgbButtons, and the table's length is the reported button
// count. Inserting an entry renumbers all those after it.
const SDL_GameControllerButton kButtonSources[] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,         SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,          SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,  SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_GUIDE,
};

// The offsets are those of the DIJOYSTATE2 fields. FindAxis returns an index into this table that
// is also used for the ranges, so the POV has to stay behind the six axes.
const DeviceObject kObjects[] = {
    {0, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(0), "X Axis"},
    {4, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(1), "Y Axis"},
    {8, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(2), "Z Axis"},
    {12, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(3), "X Rotation"},
    {16, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(4), "Y Rotation"},
    {20, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(5), "Z Rotation"},
    {32, DIDFT_POV | DIDFT_MAKEINSTANCE(0), "POV"},
};

// Indexes 2 and 5 are the places of lZ and lRz in kAxisSources; reordering that table means
// changing this test too.
bool IsTrigger(int axis) { return axis == 2 || axis == 5; }

// Sticks span the whole range; a trigger (0..32767) its upper half, so that
// every axis reads the middle at rest.
LONG ScaleAxis(int axis, Sint16 value, LONG min, LONG max)
{
    // Widened first, because max - min may not fit a LONG. With -1000..1000 the span is 2000: a
    // trigger at 0 gives -1000 + 2000 / 2 = 0, and at 16384 it gives -1000 + (2000 + 1000) / 2 =
    // 500.
    const long long span = static_cast<long long>(max) - min;
    if (IsTrigger(axis))
        return static_cast<LONG>(min + (span + span * value / 32767) / 2);
    // Adding 32767, half the divisor, rounds to nearest. In 0..65535, stick values -32768, 0 and
    // 32767 become 0, 32768 and 65535.
    return static_cast<LONG>(min + (span * (value + 32768LL) + 32767) / 65535);
}

DWORD PovAngle(SDL_GameController* controller)
{
    const int up = SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_UP);
    const int down = SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    const int left = SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    const int right = SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // Opposite directions pressed together cancel out to 0, so both differences stay within -1..1
    // and the table index within 0..2. Right with up gives x = 1, y = -1, hence kAngles[2][0] =
    // 4500.
    const int x = right - left;
    const int y = down - up;
    // Hundredths of a degree clockwise from up, by (x + 1) and (y + 1).
    static const DWORD kAngles[3][3] = {
        {31500, 27000, 22500}, // x -1: up-left, left, down-left
        {0, kPovCentred, 18000},
        {4500, 9000, 13500},
    };
    return kAngles[x + 1][y + 1];
}

} // namespace

// The new device takes over the SDL handle and closes it in its destructor; when opening fails
// there is nothing to release.
PadDevice* PadDevice::Open(const AttachedPad& pad)
{
    SDL_GameController* controller = SDL_GameControllerOpen(pad.deviceIndex);
    return controller != nullptr ? new PadDevice(controller, pad) : nullptr;
}

PadDevice::PadDevice(SDL_GameController* controller, const AttachedPad& pad)
    : InputDevice(c_dfDIJoystick2), m_controller(controller), m_pad(pad)
{
    std::fill(std::begin(m_rangeMin), std::end(m_rangeMin), kDefaultRangeMin);
    std::fill(std::begin(m_rangeMax), std::end(m_rangeMax), kDefaultRangeMax);
}

PadDevice::~PadDevice() { SDL_GameControllerClose(m_controller); }

// Only the axis entries are searched, so the POV's offset 32 yields -1, and so does DIPH_DEVICE,
// which names no single object.
int PadDevice::FindAxis(const DIPROPHEADER& header) const
{
    for (int axis = 0; axis < kAxes; ++axis) {
        if ((header.dwHow == DIPH_BYID && kObjects[axis].type == header.dwObj) ||
            (header.dwHow == DIPH_BYOFFSET && kObjects[axis].offset == header.dwObj))
            return axis;
    }
    return -1;
}

HRESULT PadDevice::GetProperty(DIPROP property, DIPROPHEADER* header)
{
    if (header == nullptr || header->dwHeaderSize != sizeof(DIPROPHEADER))
        return DIERR_INVALIDPARAM;
    if (property == DIPROP_JOYSTICKID) {
        if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHow != DIPH_DEVICE)
            return DIERR_INVALIDPARAM;
        // This is the index the pad had when it was listed; it is not looked up again here.
        reinterpret_cast<DIPROPDWORD*>(header)->dwData = static_cast<DWORD>(m_pad.deviceIndex);
        return DI_OK;
    }
    if (property == DIPROP_RANGE) {
        if (header->dwSize != sizeof(DIPROPRANGE))
            return DIERR_INVALIDPARAM;
        const int axis = FindAxis(*header);
        if (axis < 0)
            return DIERR_OBJECTNOTFOUND;
        auto* range = reinterpret_cast<DIPROPRANGE*>(header);
        range->lMin = m_rangeMin[axis];
        range->lMax = m_rangeMax[axis];
        return DI_OK;
    }
    return DIERR_UNSUPPORTED;
}

HRESULT PadDevice::SetProperty(DIPROP property, const DIPROPHEADER* header)
{
    if (header == nullptr || header->dwHeaderSize != sizeof(DIPROPHEADER))
        return DIERR_INVALIDPARAM;
    if (property != DIPROP_RANGE)
        return DIERR_UNSUPPORTED;
    if (header->dwSize != sizeof(DIPROPRANGE))
        return DIERR_INVALIDPARAM;
    const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
    // An empty or reversed range is refused, which keeps the span in ScaleAxis positive.
    if (range->lMin >= range->lMax)
        return DIERR_INVALIDPARAM;
    // Addressed to the whole device, one range replaces those of all six axes, triggers included.
    if (header->dwHow == DIPH_DEVICE) {
        std::fill(std::begin(m_rangeMin), std::end(m_rangeMin), range->lMin);
        std::fill(std::begin(m_rangeMax), std::end(m_rangeMax), range->lMax);
        return DI_OK;
    }
    const int axis = FindAxis(*header);
    if (axis < 0)
        return DIERR_OBJECTNOTFOUND;
    m_rangeMin[axis] = range->lMin;
    m_rangeMax[axis] = range->lMax;
    return DI_OK;
}

// Only reports whether the pad is there. Unlike Update, it leaves the acquisition alone when the
// pad is gone.
HRESULT PadDevice::CheckAttached()
{
    SDL_GameControllerUpdate();
    return SDL_GameControllerGetAttached(m_controller) ? DI_OK : DIERR_UNPLUGGED;
}

HRESULT PadDevice::Update()
{
    SDL_GameControllerUpdate();
    if (SDL_GameControllerGetAttached(m_controller))
        return DI_OK;
    // A pad that vanished gives up its acquisition here, so the caller has to acquire it again
    // after DIERR_INPUTLOST.
    LoseAcquisition();
    return DIERR_INPUTLOST;
}

void PadDevice::ReadState(void* state)
{
    // Zeroed because fields without a source, such as the sliders and the buttons from 11 on, are
    // never written below. The caller's buffer must hold a whole DIJOYSTATE2.
    DIJOYSTATE2 pad{};
    LONG* axes[kAxes] = {&pad.lX, &pad.lY, &pad.lZ, &pad.lRx, &pad.lRy, &pad.lRz};
    for (int axis = 0; axis < kAxes; ++axis) {
        const Sint16 value = SDL_GameControllerGetAxis(m_controller, kAxisSources[axis]);
        *axes[axis] = ScaleAxis(axis, value, m_rangeMin[axis], m_rangeMax[axis]);
    }
    pad.rgdwPOV[0] = PovAngle(m_controller);
    // The three unused POVs must be set explicitly: the zero they start with would read as
    // "pressed up".
    pad.rgdwPOV[1] = pad.rgdwPOV[2] = pad.rgdwPOV[3] = kPovCentred;
    for (size_t button = 0; button < std::size(kButtonSources); ++button)
        pad.rgbButtons[button] = SDL_GameControllerGetButton(m_controller, kButtonSources[button]) ? 0x80 : 0;
    std::memcpy(state, &pad, sizeof pad);
}

// Needs only the listing entry, not an open controller, so a pad that was merely listed and one
// that is open describe themselves alike.
void DescribeAttachedPad(const AttachedPad& pad, DIDEVICEINSTANCEA* instance)
{
    instance->guidInstance = pad.instance;
    instance->guidProduct = pad.product;
    instance->dwDevType = kDeviceType;
    std::strncpy(instance->tszInstanceName, pad.name.c_str(), sizeof instance->tszInstanceName - 1);
    std::strncpy(instance->tszProductName, pad.name.c_str(), sizeof instance->tszProductName - 1);
}

void PadDevice::Describe(DIDEVICEINSTANCEA* instance) { DescribeAttachedPad(m_pad, instance); }

void PadDevice::DescribeCaps(DIDEVCAPS* caps)
{
    // Asked from SDL on each call, as a pad can be unplugged while this object lives on.
    caps->dwFlags = SDL_GameControllerGetAttached(m_controller) ? DIDC_ATTACHED : 0;
    caps->dwDevType = kDeviceType;
    caps->dwAxes = kAxes;
    caps->dwButtons = static_cast<DWORD>(std::size(kButtonSources));
    caps->dwPOVs = 1;
    caps->dwFirmwareRevision = SDL_GameControllerGetFirmwareVersion(m_controller);
    caps->dwHardwareRevision = SDL_GameControllerGetProductVersion(m_controller);
}

const DeviceObject* PadDevice::Objects(size_t* count)
{
    *count = std::size(kObjects);
    return kObjects;
}

} // namespace platform::input
