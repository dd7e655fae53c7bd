/*
 * Opens keyboard, mouse and pad through DirectInput and reads them into current and previous state
 * blocks. CreateDIApplication replaces the single g_DIApplication; SetKeyboardDevice,
 * SetMouseDevice and SetPadDevice then open a device, put it in place of the old one and acquire
 * it, and Poll refreshes the open devices its mask names. These calls run under g_InputLock and
 * take it again when they call each other, which a CRITICAL_SECTION allows its owning thread.
 * SetAcquire works on g_DIApplication rather than on its own object, so the object in use has to
 * be the global one.
 */
#include "engine/input/DIApplication.h"

#include <cstring>
#include <new>
#include <utility>

#include "engine/system/KeyConfig.h"
#include "engine/system/Lock.h"
#include "engine/system/Log.h"
#include "engine/system/ResultLog.h"
#include "platform/win32/SystemParameters.h"

DIApplication* g_DIApplication = nullptr;
CRITICAL_SECTION g_InputLock;

namespace {

// A device that keeps reporting a lost input is given up on after this many
// tries; Poll acquires it again next frame.
const int kMaxAcquireCalls = 16;

const DWORD kJoystickIdAny = 0xFFFFFFFF;
const DWORD kMouseWheelOffset = 8;

// Both are everyday states, another program having priority or a pad pulled out, and would
// otherwise be logged on every poll while they last.
bool IsQuietPollError(HRESULT result) { return result == E_ACCESSDENIED || result == DIERR_UNPLUGGED; }

// The first failure wins, except that one worth logging displaces a quiet one.
void KeepError(HRESULT* kept, HRESULT result)
{
    if (SUCCEEDED(result))
        return;
    // E_ACCESSDENIED from the keyboard followed by DIERR_INPUTLOST from the mouse leaves
    // DIERR_INPUTLOST; in the opposite order the first one stays.
    if (SUCCEEDED(*kept) || (IsQuietPollError(*kept) && !IsQuietPollError(result)))
        *kept = result;
}

void ReleaseDevice(IDirectInputDevice8A*& device)
{
    if (device == nullptr)
        return;
    device->Unacquire();
    device->Release();
    device = nullptr;
}

HRESULT AcquireDevice(IDirectInputDevice8A* device, BOOL acquire)
{
    HRESULT result = DIERR_INPUTLOST;
    for (int call = 0; call < kMaxAcquireCalls && result == DIERR_INPUTLOST; ++call)
        result = acquire ? device->Acquire() : device->Unacquire();
    return result;
}

// Keeps the current block as the previous one and reads a new one; a device
// that can be neither polled nor acquired reads all zero.
HRESULT PollDevice(IDirectInputDevice8A* device, void* current, void* previous, DWORD size)
{
    // Copied even when the read then fails, so a lost device shows as a release: keys held before
    // are set in the previous block and zero in the current one.
    std::memcpy(previous, current, size);
    HRESULT result = device->Poll();
    if (FAILED(result))
        result = device->Acquire();
    if (FAILED(result) || FAILED(device->GetDeviceState(size, current))) {
        std::memset(current, 0, size);
        return result;
    }
    // Poll and Acquire have success codes besides DI_OK, such as DI_NOEFFECT for a device that
    // needs no polling; a good read comes back as plain DI_OK.
    return DI_OK;
}

struct PadEnumContext {
    IDirectInput8A* directInput;
    IDirectInputDevice8A* chosen;
    DWORD lowestId;
};

// Keeps the attached controller with the lowest joystick id; id 0 ends the search.
BOOL EnumPadCallback(const DIDEVICEINSTANCEA* instance, LPVOID contextPointer)
{
    auto* context = static_cast<PadEnumContext*>(contextPointer);
    IDirectInputDevice8A* device = nullptr;
    if (FAILED(context->directInput->CreateDevice(instance->guidInstance, &device, nullptr)))
        return DIENUM_CONTINUE;
    DIPROPDWORD id = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 0};
    // With ids 2, 0, 1 in that order, 2 is kept, 0 replaces it and stops the search, and 1 is
    // never opened. An equal id is turned away, so the first one found wins; a device whose id
    // cannot be read is passed over.
    if (FAILED(device->GetProperty(DIPROP_JOYSTICKID, &id.diph)) || id.dwData >= context->lowestId) {
        device->Release();
        return DIENUM_CONTINUE;
    }
    if (context->chosen != nullptr)
        context->chosen->Release();
    context->chosen = device;
    context->lowestId = id.dwData;
    return id.dwData == 0 ? DIENUM_STOP : DIENUM_CONTINUE;
}

struct AxisRangeContext {
    IDirectInputDevice8A* device;
    LONG min;
    LONG max;
    HRESULT result;
};

BOOL SetAxisRangeCallback(const DIDEVICEOBJECTINSTANCEA* object, LPVOID contextPointer)
{
    auto* context = static_cast<AxisRangeContext*>(contextPointer);
    DIPROPRANGE range = {{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), object->dwType, DIPH_BYID},
                         context->min, context->max};
    // Handed back through the context, because EnumObjects can itself succeed although an axis
    // refused the range.
    context->result = context->device->SetProperty(DIPROP_RANGE, &range.diph);
    return SUCCEEDED(context->result) ? DIENUM_CONTINUE : DIENUM_STOP;
}

const char* DeviceTypeText(BYTE type)
{
    switch (type) {
    case 0x12: return "mouse";
    case 0x13: return "keyboard";
    case 0x14: return "joystick";
    case 0x15: return "game pad";
    case 0x16: return "steering type";
    case 0x17: return "for Flight Simulator";
    case 0x18: return "for 1st person";
    case 0x1A: return "screen pointer";
    case 0x1B: return "remote control device";
    case 0x1C: return "supplemental";
    default: return "unknown";
    }
}

void LogPadDescription(const DIDEVICEINSTANCEA& info, const DIDEVCAPS& caps)
{
    LogPrintf("Device Name: %s(%s)", info.tszProductName, info.tszInstanceName);
    // The type sits in the low byte of dwDevType and the subtype in the next one: 0x0215 is logged
    // as a game pad, 0x15, sub 0x02.
    const BYTE type = static_cast<BYTE>(caps.dwDevType & 0xFF);
    LogPrintf("Device Type: %s (0x%02x, sub:0x%02x)", DeviceTypeText(type), type, (caps.dwDevType >> 8) & 0xFF);
    LogPrintf("Axes: %d", static_cast<int>(caps.dwAxes));
    LogPrintf("Buttons: %d", static_cast<int>(caps.dwButtons));
    LogPrintf("POVs: %d", static_cast<int>(caps.dwPOVs));
    LogPrintf("Firmware Revision: %d", static_cast<int>(caps.dwFirmwareRevision));
    LogPrintf("Hardware Revision: %d", static_cast<int>(caps.dwHardwareRevision));
    LogPrintf("Driver Version: %d", static_cast<int>(caps.dwFFDriverVersion));
}

// Seconds from the desktop's keyboard settings: delay 0..3, speed 0..31.
double KeyRepeatDelay()
{
    // Stays at 1, half a second, if the query fails. Settings 0..3 give 0.25, 0.5, 0.75 and 1.0
    // seconds.
    UINT delay = 1;
    SystemParametersInfoA(SPI_GETKEYBOARDDELAY, 0, &delay, 0);
    return (delay + 1) * 0.25;
}

double KeyRepeatInterval()
{
    UINT speed = 31;
    SystemParametersInfoA(SPI_GETKEYBOARDSPEED, 0, &speed, 0);
    // Speeds 0..31 map linearly to 2.5..30 repeats per second; the 1.2 stretches the period by a
    // fifth, giving 0.48 seconds at speed 0 and 0.04 at speed 31.
    return 1.2 / (speed * 27.5 / 31.0 + 2.5);
}

// The instance GUID of the open pad, for the pad's key map.
bool QueryPadGuid(GUID* out)
{
    ScopedLock lock(g_InputLock);
    if (g_DIApplication == nullptr || g_DIApplication->pad == nullptr)
        return false;
    DIDEVICEINSTANCEA info{};
    info.dwSize = sizeof info;
    if (FAILED(g_DIApplication->pad->GetDeviceInfo(&info)))
        return false;
    *out = info.guidInstance;
    return true;
}

HRESULT ConfigureDevice(IDirectInputDevice8A* device, const DIDATAFORMAT& format, HWND window, DWORD flags)
{
    // Both settings have to be made before the device is acquired, so this is called on newly
    // created devices only.
    HRESULT result = device->SetDataFormat(&format);
    if (SUCCEEDED(result))
        result = device->SetCooperativeLevel(window, flags);
    return result;
}

// A new system device ready to be acquired, or the failure with nothing left.
HRESULT OpenSystemDevice(IDirectInput8A* directInput, const GUID& guid, const DIDATAFORMAT& format, HWND window,
                         DWORD flags, IDirectInputDevice8A** device)
{
    *device = nullptr;
    if (directInput == nullptr)
        return E_FAIL;
    HRESULT result = directInput->CreateDevice(guid, device, nullptr);
    if (SUCCEEDED(result))
        result = ConfigureDevice(*device, format, window, flags);
    if (FAILED(result))
        ReleaseDevice(*device);
    return result;
}

// The attached controller with the lowest joystick id, or null.
HRESULT ChoosePad(IDirectInput8A* directInput, IDirectInputDevice8A** device)
{
    PadEnumContext context = {directInput, nullptr, kJoystickIdAny};
    // Finding no controller is a success that leaves chosen null, so the caller has to tell that
    // case by the pointer, not by the result.
    HRESULT result = directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, EnumPadCallback, &context, DIEDFL_ATTACHEDONLY);
    if (FAILED(result)) {
        ReleaseDevice(context.chosen);
        return result;
    }
    *device = context.chosen;
    return result;
}

} // namespace

HRESULT CreateDIApplication(HINSTANCE instance)
{
    ScopedLock lock(g_InputLock);
    // DeleteDIApplication leaves the global pointer as it was; the next line overwrites it, with
    // null when memory runs out.
    DeleteDIApplication(g_DIApplication);
    g_DIApplication = new (std::nothrow) DIApplication();
    if (g_DIApplication == nullptr)
        return E_OUTOFMEMORY;
    SetPadGuidQuery(QueryPadGuid);
    return g_DIApplication->Initialize(instance);
}

void DeleteDIApplication(DIApplication* application)
{
    ScopedLock lock(g_InputLock);
    if (application == nullptr)
        return;
    application->Uninitialize();
    delete application;
}

HRESULT DIApplication::Initialize(HINSTANCE instanceHandle)
{
    ScopedLock lock(g_InputLock);
    void* created = nullptr;
    const HRESULT result = DirectInput8Create(instanceHandle, DIRECTINPUT_VERSION, IID_IDirectInput8A, &created,
                                              nullptr);
    if (SUCCEEDED(result)) {
        directInput = static_cast<IDirectInput8A*>(created);
        instance = instanceHandle;
        return result;
    }
    // Deletes the object this method runs on, the one in g_DIApplication, so no member may be
    // touched from here on and callers find the global null. The lock is unaffected, as
    // g_InputLock is not a member.
    DeleteDIApplication(g_DIApplication);
    g_DIApplication = nullptr;
    LogFailure("DIApplication::Initialize", result);
    return result;
}

void DIApplication::Uninitialize()
{
    ScopedLock lock(g_InputLock);
    // The devices go before the DirectInput object that made them. Pointers are nulled on the way,
    // so a second call does nothing.
    ReleaseDevice(keyboard);
    ReleaseDevice(mouse);
    ReleaseDevice(pad);
    deviceFlags = 0;
    if (directInput != nullptr) {
        directInput->Release();
        directInput = nullptr;
    }
}

HRESULT DIApplication::SetKeyboardDevice(HWND window, DWORD cooperativeFlags)
{
    ScopedLock lock(g_InputLock);
    IDirectInputDevice8A* device = nullptr;
    // The new device is opened and configured before the old one is released, so a failure here
    // leaves the present keyboard in place.
    HRESULT result = OpenSystemDevice(directInput, GUID_SysKeyboard, c_dfDIKeyboard, window, cooperativeFlags,
                                      &device);
    if (SUCCEEDED(result)) {
        ReleaseDevice(keyboard);
        deviceFlags |= kInputKeyboard;
        keyboard = device;
        keyboardCaps.dwSize = sizeof keyboardCaps;
        keyboard->GetCapabilities(&keyboardCaps);
        // Read once per call: a later change of the desktop settings takes effect when the
        // keyboard is set again.
        keyRepeatDelay = KeyRepeatDelay();
        keyRepeatInterval = KeyRepeatInterval();
        // SetAcquire looks the device up in g_DIApplication, so it has to be stored first. If
        // acquiring fails, the error is returned but the device stays open and Poll can acquire it
        // later.
        result = SetAcquire(kInputKeyboard, TRUE);
    }
    if (FAILED(result))
        LogFailure("DIApplication::SetKeyboardDevice", result);
    return result;
}

HRESULT DIApplication::SetMouseDevice(HWND window, DWORD cooperativeFlags)
{
    ScopedLock lock(g_InputLock);
    IDirectInputDevice8A* device = nullptr;
    HRESULT result = OpenSystemDevice(directInput, GUID_SysMouse, c_dfDIMouse2, window, cooperativeFlags, &device);
    if (SUCCEEDED(result)) {
        mouseButtonsSwapped = GetSystemMetrics(SM_SWAPBUTTON);
        ReleaseDevice(mouse);
        deviceFlags |= kInputMouse;
        mouse = device;
        mouseCaps.dwSize = sizeof mouseCaps;
        mouse->GetCapabilities(&mouseCaps);
        // A third axis means a wheel. Its granularity, the smallest step it reports, is asked for
        // by the wheel's offset in the mouse state; if the query fails, wheelGranularity keeps its
        // value.
        if (mouseCaps.dwAxes > 2) {
            DIPROPDWORD granularity = {
                {sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), kMouseWheelOffset, DIPH_BYOFFSET}, 0};
            if (SUCCEEDED(mouse->GetProperty(DIPROP_GRANULARITY, &granularity.diph)))
                wheelGranularity = static_cast<int32_t>(granularity.dwData);
        }
        result = SetAcquire(kInputMouse, TRUE);
    }
    if (FAILED(result))
        LogFailure("DIApplication::SetMouseDevice", result);
    return result;
}

HRESULT DIApplication::SetPadDevice(HWND window, const GUID* instanceGuid, DWORD cooperativeFlags)
{
    ScopedLock lock(g_InputLock);
    IDirectInputDevice8A* device = nullptr;
    HRESULT result = E_FAIL;
    if (directInput != nullptr) {
        result = instanceGuid != nullptr ? directInput->CreateDevice(*instanceGuid, &device, nullptr)
                                         : ChoosePad(directInput, &device);
    }
    // Having no controller is not an error; a pad that was open before stays in use.
    if (SUCCEEDED(result) && device == nullptr) {
        LogPrintf("no devices.");
        return S_OK;
    }
    DIDEVCAPS caps{};
    DIDEVICEINSTANCEA info{};
    if (SUCCEEDED(result))
        result = ConfigureDevice(device, c_dfDIJoystick2, window, cooperativeFlags);
    if (SUCCEEDED(result)) {
        caps.dwSize = sizeof caps;
        result = device->GetCapabilities(&caps);
    }
    if (SUCCEEDED(result)) {
        info.dwSize = sizeof info;
        result = device->GetDeviceInfo(&info);
    }
    if (FAILED(result)) {
        ReleaseDevice(device);
        LogFailure("DIApplication::SetPadDevice", result);
        return result;
    }
    LogPadDescription(info, caps);
    // The old pad is let go only now that the new one has passed each step above.
    ReleaseDevice(pad);
    padCaps = caps;
    deviceFlags |= kInputPad;
    pad = device;
    padWindow = window;
    result = SetAcquire(kInputPad, TRUE);
    // Asks for axes centred on 0. The HRESULT returned below remains that of the acquire.
    SetPadRange(-1000, 1000);
    if (FAILED(result))
        LogFailure("DIApplication::SetPadDevice", result);
    return result;
}

HRESULT DIApplication::SetPadRange(LONG min, LONG max)
{
    ScopedLock lock(g_InputLock);
    if (pad == nullptr)
        return E_FAIL;
    AxisRangeContext context = {pad, min, max, S_OK};
    const HRESULT result = pad->EnumObjects(SetAxisRangeCallback, &context, DIDFT_AXIS);
    // Stored only when the whole enumeration went through, which lets the restore below go back to
    // the last range that was accepted in full.
    if (SUCCEEDED(context.result) && SUCCEEDED(result)) {
        padRangeMin = min;
        padRangeMax = max;
        return result;
    }
    if (FAILED(context.result))
        LogFailure("DIApplication::SetPadRange", context.result);
    if (FAILED(result))
        LogFailure("DIApplication::SetPadRange", result);
    // Enumeration stops at the first refusal, so if the third of four axes fails, the first two
    // already have the new range; this puts the old one back on them.
    AxisRangeContext restore = {pad, padRangeMin, padRangeMax, S_OK};
    pad->EnumObjects(SetAxisRangeCallback, &restore, DIDFT_AXIS);
    return FAILED(result) ? result : context.result;
}

HRESULT DIApplication::SetAcquire(DWORD deviceMask, BOOL acquire)
{
    ScopedLock lock(g_InputLock);
    DIApplication* input = g_DIApplication;
    if (input == nullptr)
        return E_FAIL;
    const struct {
        DWORD bit;
        IDirectInputDevice8A* device;
    } devices[] = {{kInputKeyboard, input->keyboard}, {kInputMouse, input->mouse}, {kInputPad, input->pad}};
    HRESULT result = S_OK;
    for (const auto& entry : devices) {
        if (entry.device == nullptr || (deviceMask & entry.bit) == 0)
            continue;
        result = AcquireDevice(entry.device, acquire);
        // A keyboard or mouse failure ends the loop at once, so a later device's success cannot
        // overwrite it.
        if (FAILED(result) && entry.bit != kInputPad)
            break;
    }
    // E_ACCESSDENIED is what a foreground device answers while another program is in front; the
    // caller gets it, but it is not logged.
    if (FAILED(result) && result != E_ACCESSDENIED)
        LogFailure("DIApplication::SetAcquire", result);
    return result;
}

HRESULT DIApplication::Poll(DWORD deviceMask)
{
    ScopedLock lock(g_InputLock);
    ++pollCount;
    HRESULT kept = S_OK;
    // A failure of one device does not keep the next from being polled. A device left out of the
    // mask keeps both blocks from its last poll.
    if (keyboard != nullptr && (deviceMask & kInputKeyboard) != 0)
        KeepError(&kept, PollDevice(keyboard, keys, previousKeys, sizeof keys));
    if (mouse != nullptr && (deviceMask & kInputMouse) != 0) {
        const HRESULT result = PollDevice(mouse, &mouseState, &previousMouseState, sizeof mouseState);
        KeepError(&kept, result);
        // Only the new block is swapped: the previous one is a copy of a block that went through
        // this swap one poll earlier, so swapping it again would undo that.
        if (SUCCEEDED(result) && mouseButtonsSwapped != 0)
            std::swap(mouseState.rgbButtons[0], mouseState.rgbButtons[1]);
    }
    if (pad != nullptr && (deviceMask & kInputPad) != 0)
        KeepError(&kept, PollDevice(pad, &padState, &previousPadState, sizeof padState));
    if (FAILED(kept) && !IsQuietPollError(kept))
        LogFailure("DIApplication::Poll", kept);
    return kept;
}
