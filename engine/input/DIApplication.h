// Keyboard, mouse and at most one game pad, read once a frame into plain
// state blocks that keep the previous poll's copy beside the current one.
// There is one instance, g_DIApplication; screens read its fields directly:
// - a key or button is held when bit 0x80 of its byte is set; pressed this
//   frame when held now and not in the previous copy; released the reverse;
// - keys are indexed by DIK_ code, pad buttons by rgbButtons index;
// - mouse lX, lY, lZ are movements since the previous poll, one wheel notch
//   is wheelGranularity units of lZ; mouse button 0 is the primary button;
// - pad axes lie in padRangeMin..padRangeMax (normally -1000..1000, 0 at
//   rest, no dead zone: readers apply their own thresholds);
// - held-key repeat is timed by readers from keyRepeatDelay/Interval.
// Every operation runs under g_InputLock; readers on the main thread read the
// blocks without it, between polls.
#pragma once

#include <cstdint>

#include "platform/dinput/DInput.h"
#include "platform/win32/Sync.h"
#include "platform/win32/Types.h"

// Bits of deviceFlags and of the device masks of SetAcquire and Poll.
constexpr DWORD kInputKeyboard = 1;
constexpr DWORD kInputMouse = 2;
constexpr DWORD kInputPad = 4;
constexpr DWORD kInputAll = kInputKeyboard | kInputMouse | kInputPad;

// No constructor: made value-initialised, every field starts at 0 or null.
class DIApplication {
public:
    // On failure the object held in g_DIApplication is destroyed and the
    // global cleared.
    HRESULT Initialize(HINSTANCE instance);
    void Uninitialize();

    HRESULT SetKeyboardDevice(HWND window, DWORD cooperativeFlags);
    HRESULT SetMouseDevice(HWND window, DWORD cooperativeFlags);
    // Without a GUID the attached controller with the lowest joystick id is
    // taken; none attached is success with no pad.
    HRESULT SetPadDevice(HWND window, const GUID* instanceGuid, DWORD cooperativeFlags);
    // E_FAIL when no pad is open.
    HRESULT SetPadRange(LONG min, LONG max);
    // Acquires or unacquires the devices of g_DIApplication in the mask;
    // E_FAIL when there is none. A keyboard or mouse failure skips the
    // devices after it; E_ACCESSDENIED (the window is in the background) is
    // not logged.
    static HRESULT SetAcquire(DWORD deviceMask, BOOL acquire);
    // Reads each device of the mask on its own: a device that cannot be read
    // reads all zero (and is acquired again next time). The first failure is
    // returned, one that is not E_ACCESSDENIED or DIERR_UNPLUGGED before those.
    HRESULT Poll(DWORD deviceMask);

    IDirectInput8A* directInput;
    IDirectInputDevice8A* keyboard;
    IDirectInputDevice8A* mouse;
    IDirectInputDevice8A* pad;
    uint32_t deviceFlags; // kInputKeyboard | kInputMouse | kInputPad opened
    int32_t pollCount;
    HINSTANCE instance;
    HWND padWindow;

    DIDEVCAPS keyboardCaps;
    uint8_t keys[256];
    uint8_t previousKeys[256];
    double keyRepeatDelay;    // seconds before a held key repeats
    double keyRepeatInterval; // seconds between repeats

    DIDEVCAPS mouseCaps;
    int32_t mouseButtonsSwapped;
    int32_t wheelGranularity;
    DIMOUSESTATE2 mouseState;
    DIMOUSESTATE2 previousMouseState;

    DIDEVCAPS padCaps;
    int32_t padRangeMin;
    int32_t padRangeMax;
    DIJOYSTATE2 padState;
    DIJOYSTATE2 previousPadState;
};

extern DIApplication* g_DIApplication;
extern CRITICAL_SECTION g_InputLock;

// Replaces any instance with a new zero-filled one and initialises it; on
// failure g_DIApplication is null.
HRESULT CreateDIApplication(HINSTANCE instance);
// Uninitialises and frees; null is allowed. The caller clears the global.
void DeleteDIApplication(DIApplication* application);
