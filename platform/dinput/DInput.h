// DirectInput 8 as the game uses it: one keyboard, one mouse and one game
// controller, each read whole with GetDeviceState. The keyboard and mouse are
// fed from the game window's messages (see InputFeed.h); game controllers come
// from SDL2's game-controller API.
#pragma once

#include "platform/win32/Types.h"
#include "platform/win32/Unknown.h"

constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

constexpr HRESULT DI_OK = S_OK;
// A success code like DI_OK, so a FAILED test does not tell them apart. Unacquire returns it when
// the device was not acquired, and the default Update when there is nothing to bring up to date.
constexpr HRESULT DI_NOEFFECT = S_FALSE;
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001E);
// SetDataFormat returns this while the device is acquired: the caller must Unacquire first.
constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AA);
// Poll and GetDeviceState return this until Acquire has succeeded, and again after Unacquire or
// LoseAcquisition.
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000C);
constexpr HRESULT DIERR_UNPLUGGED = static_cast<HRESULT>(0x80040209);
// CreateDevice returns this when the GUID is neither a system device's nor one for which a pad
// could be opened.
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154);
// Shares its value with E_INVALIDARG, so the two cannot both be cases of one switch.
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047E);
constexpr HRESULT DIERR_OBJECTNOTFOUND = static_cast<HRESULT>(0x80070002);
constexpr HRESULT DIERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DIERR_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT DIERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DIERR_OTHERAPPHASPRIO = E_ACCESSDENIED;

// SetCooperativeLevel flags.
constexpr DWORD DISCL_EXCLUSIVE = 0x01;
// SetCooperativeLevel wants exactly one flag of each pair: 0x02 | 0x04 = 0x06 is accepted, while
// 0x04 alone or 0x07 is refused.
constexpr DWORD DISCL_NONEXCLUSIVE = 0x02;
constexpr DWORD DISCL_FOREGROUND = 0x04;
constexpr DWORD DISCL_BACKGROUND = 0x08;

// EnumDevices.
constexpr DWORD DI8DEVCLASS_ALL = 0;
// The one class EnumDevices accepts; DI8DEVCLASS_ALL gets DIERR_UNSUPPORTED.
constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;
constexpr DWORD DIEDFL_ATTACHEDONLY = 0x01;
// The enumeration loops stop on exactly this value, so any nonzero return from a callback goes on
// to the next item.
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;

// Device types (low byte of dwDevType; the sub-type is the next byte).
constexpr DWORD DI8DEVTYPE_MOUSE = 0x12;
constexpr DWORD DI8DEVTYPE_KEYBOARD = 0x13;
constexpr DWORD DI8DEVTYPE_JOYSTICK = 0x14;
constexpr DWORD DI8DEVTYPE_GAMEPAD = 0x15;
// Lies above the type and sub-type bytes, so it can be combined with them without changing either.
constexpr DWORD DIDEVTYPE_HID = 0x00010000;

// Object types for EnumObjects and the object ids they carry in dwType.
constexpr DWORD DIDFT_RELAXIS = 0x01;
constexpr DWORD DIDFT_ABSAXIS = 0x02;
// Both axis bits together, so as a filter it matches relative and absolute axes alike.
constexpr DWORD DIDFT_AXIS = 0x03;
constexpr DWORD DIDFT_PSHBUTTON = 0x04;
// Includes the DIDFT_PSHBUTTON bit: filtering by 0x0C also finds objects marked 0x04.
constexpr DWORD DIDFT_BUTTON = 0x0C;
constexpr DWORD DIDFT_POV = 0x10;
// Has no bits to match with, so EnumObjects tests for it separately before masking.
constexpr DWORD DIDFT_ALL = 0;
// Leaves the low byte free for the type bits: instance 2 gives 0x200, and with DIDFT_ABSAXIS the
// full id is 0x202. Numbers above 0xFFFF lose their high bits.
constexpr DWORD DIDFT_MAKEINSTANCE(DWORD n) { return (n & 0xFFFF) << 8; }

// How a property header names its object.
constexpr DWORD DIPH_DEVICE = 0;
// With this, dwObj is a byte offset into the state block, such as 4 for lY; with DIPH_BYID it is
// an object's dwType value.
constexpr DWORD DIPH_BYOFFSET = 1;
constexpr DWORD DIPH_BYID = 2;

// Property ids for GetProperty and SetProperty.
enum class DIPROP : DWORD {
    Granularity = 3,
    Range = 4,
    JoystickId = 15,
};
constexpr DIPROP DIPROP_GRANULARITY = DIPROP::Granularity;
constexpr DIPROP DIPROP_RANGE = DIPROP::Range;
constexpr DIPROP DIPROP_JOYSTICKID = DIPROP::JoystickId;

// Stands first in each property structure, so a pointer to it also points to the whole. The
// property id tells which structure follows. By DirectInput's rule dwSize counts the whole
// structure and dwHeaderSize this part alone: 24 and 16 for DIPROPRANGE.
struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};

struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};

struct DIPROPRANGE {
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
};

struct DIDEVCAPS {
    // The caller sets this before GetCapabilities, which refuses any other size and clears the
    // remaining fields before filling them.
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDevType;
    DWORD dwAxes;
    DWORD dwButtons;
    DWORD dwPOVs;
    DWORD dwFFSamplePeriod;
    DWORD dwFFMinTimeResolution;
    DWORD dwFirmwareRevision;
    DWORD dwHardwareRevision;
    DWORD dwFFDriverVersion;
};
// Eleven 4-byte fields. A DWORD of another width would change the size callers and devices
// compare.
static_assert(sizeof(DIDEVCAPS) == 44);

constexpr DWORD DIDC_ATTACHED = 0x01;

struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    CHAR tszInstanceName[260];
    CHAR tszProductName[260];
    GUID guidFFDriver;
    WORD wUsagePage;
    WORD wUsage;
};
// 4 + 2 * 16 + 4 + 2 * 260 + 16 + 2 * 2 = 580, with no padding.
static_assert(sizeof(DIDEVICEINSTANCEA) == 580);

struct DIDEVICEOBJECTINSTANCEA {
    DWORD dwSize;
    GUID guidType;
    // Where the object's value starts in the state block, in bytes.
    DWORD dwOfs;
    DWORD dwType; // DIDFT_ type bits; the instance number in bits 8-23
    DWORD dwFlags;
    CHAR tszName[260];
};

// The device state blocks GetDeviceState fills.
struct DIMOUSESTATE2 {
    // Movement rather than position: TakeFedMouse writes what has gathered since the last take and
    // resets it, so two readers would split the movement between them.
    LONG lX;
    LONG lY;
    LONG lZ; // the wheel, 120 units a notch
    // 0x80 for a button down, 0 for up. The window's messages drive entries 0 (left), 1 (right)
    // and 2 (middle).
    BYTE rgbButtons[8];
};
static_assert(sizeof(DIMOUSESTATE2) == 20);

struct DIJOYSTATE2 {
    LONG lX;
    LONG lY;
    LONG lZ;
    LONG lRx;
    LONG lRy;
    LONG lRz;
    LONG rglSlider[2];
    // East is 9000 and west 27000. The centred value must be tested before doing arithmetic with
    // an angle, as it is far outside the range of directions.
    DWORD rgdwPOV[4]; // hundredths of a degree clockwise from north; 0xFFFFFFFF centred
    BYTE rgbButtons[128];
    LONG lVX, lVY, lVZ, lVRx, lVRy, lVRz;
    LONG rglVSlider[2];
    LONG lAX, lAY, lAZ, lARx, lARy, lARz;
    LONG rglASlider[2];
    LONG lFX, lFY, lFZ, lFRx, lFRy, lFRz;
    LONG rglFSlider[2];
};
// 32 bytes of axes and sliders, 16 of POVs, 128 of buttons and 3 * 32 for the last three groups
// make 272.
static_assert(sizeof(DIJOYSTATE2) == 272);

// The two values are the reverse of the DIDFT_ ones, where absolute is 0x02 and relative 0x01, so
// the flags of a format and of an object cannot be interchanged.
constexpr DWORD DIDF_ABSAXIS = 0x01;
constexpr DWORD DIDF_RELAXIS = 0x02;

// A device data format: which state block GetDeviceState fills. Only the three
// standard formats below are accepted.
struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwObjSize;
    DWORD dwFlags;
    // Must equal the size passed to GetDeviceState: 256 for the keyboard, 20 for the mouse, 272
    // for the controller.
    DWORD dwDataSize;
    DWORD dwNumObjs;
    const void* rgodf;
};

extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse2;
extern const DIDATAFORMAT c_dfDIJoystick2;

extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;
extern const GUID IID_IDirectInput8A;

using LPDIENUMDEVICESCALLBACKA = BOOL (*)(const DIDEVICEINSTANCEA* instance, LPVOID context);
using LPDIENUMDEVICEOBJECTSCALLBACKA = BOOL (*)(const DIDEVICEOBJECTINSTANCEA* object, LPVOID context);

// The working order is SetDataFormat, Acquire, then Poll and GetDeviceState for each reading.
// Properties and descriptions are separate from that cycle.
class IDirectInputDevice8A : public IUnknown {
public:
    virtual HRESULT GetCapabilities(DIDEVCAPS* caps) = 0;
    virtual HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID context, DWORD types) = 0;
    virtual HRESULT GetProperty(DIPROP property, DIPROPHEADER* header) = 0;
    virtual HRESULT SetProperty(DIPROP property, const DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // Fills the block only when size matches the device's format exactly; a larger buffer is
    // refused too.
    virtual HRESULT GetDeviceState(DWORD size, LPVOID state) = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* instance) = 0;
    virtual HRESULT Poll() = 0;
};

class IDirectInput8A : public IUnknown {
public:
    // Sets *device to null before its other checks, so it stays null on failure. Passing a
    // non-null outer fails, as aggregation is not supported.
    virtual HRESULT CreateDevice(const GUID& instance, IDirectInputDevice8A** device, IUnknown* outer) = 0;
    // The instance handed to the callback is valid only during that call. A null callback is
    // refused.
    virtual HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, LPVOID context,
                                DWORD flags) = 0;
};

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, const GUID& iid, LPVOID* out, IUnknown* outer);

// DirectInput key codes: the keyboard's set-1 scan code, | 0x80 for the
// extended (E0-prefixed) keys.
constexpr BYTE DIK_ESCAPE = 0x01;
// The digit row runs from 1 to 9 and then 0, so the code is the digit plus one except for 0, which
// is 0x0B.
constexpr BYTE DIK_1 = 0x02;
constexpr BYTE DIK_2 = 0x03;
constexpr BYTE DIK_3 = 0x04;
constexpr BYTE DIK_4 = 0x05;
constexpr BYTE DIK_5 = 0x06;
constexpr BYTE DIK_6 = 0x07;
constexpr BYTE DIK_7 = 0x08;
constexpr BYTE DIK_8 = 0x09;
constexpr BYTE DIK_9 = 0x0A;
constexpr BYTE DIK_0 = 0x0B;
constexpr BYTE DIK_MINUS = 0x0C;
constexpr BYTE DIK_EQUALS = 0x0D;
constexpr BYTE DIK_BACK = 0x0E;
constexpr BYTE DIK_TAB = 0x0F;
constexpr BYTE DIK_Q = 0x10;
constexpr BYTE DIK_W = 0x11;
constexpr BYTE DIK_E = 0x12;
constexpr BYTE DIK_R = 0x13;
constexpr BYTE DIK_T = 0x14;
constexpr BYTE DIK_Y = 0x15;
constexpr BYTE DIK_U = 0x16;
constexpr BYTE DIK_I = 0x17;
constexpr BYTE DIK_O = 0x18;
constexpr BYTE DIK_P = 0x19;
constexpr BYTE DIK_LBRACKET = 0x1A;
constexpr BYTE DIK_RBRACKET = 0x1B;
constexpr BYTE DIK_RETURN = 0x1C;
constexpr BYTE DIK_LCONTROL = 0x1D;
constexpr BYTE DIK_A = 0x1E;
constexpr BYTE DIK_S = 0x1F;
constexpr BYTE DIK_D = 0x20;
constexpr BYTE DIK_F = 0x21;
constexpr BYTE DIK_G = 0x22;
constexpr BYTE DIK_H = 0x23;
constexpr BYTE DIK_J = 0x24;
constexpr BYTE DIK_K = 0x25;
constexpr BYTE DIK_L = 0x26;
constexpr BYTE DIK_SEMICOLON = 0x27;
constexpr BYTE DIK_APOSTROPHE = 0x28;
constexpr BYTE DIK_GRAVE = 0x29;
constexpr BYTE DIK_LSHIFT = 0x2A;
constexpr BYTE DIK_BACKSLASH = 0x2B;
constexpr BYTE DIK_Z = 0x2C;
constexpr BYTE DIK_X = 0x2D;
constexpr BYTE DIK_C = 0x2E;
constexpr BYTE DIK_V = 0x2F;
constexpr BYTE DIK_B = 0x30;
constexpr BYTE DIK_N = 0x31;
constexpr BYTE DIK_M = 0x32;
constexpr BYTE DIK_COMMA = 0x33;
constexpr BYTE DIK_PERIOD = 0x34;
constexpr BYTE DIK_SLASH = 0x35;
constexpr BYTE DIK_RSHIFT = 0x36;
constexpr BYTE DIK_MULTIPLY = 0x37;
constexpr BYTE DIK_LMENU = 0x38;
constexpr BYTE DIK_SPACE = 0x39;
constexpr BYTE DIK_CAPITAL = 0x3A;
constexpr BYTE DIK_F1 = 0x3B;
constexpr BYTE DIK_F2 = 0x3C;
constexpr BYTE DIK_F3 = 0x3D;
constexpr BYTE DIK_F4 = 0x3E;
constexpr BYTE DIK_F5 = 0x3F;
constexpr BYTE DIK_F6 = 0x40;
constexpr BYTE DIK_F7 = 0x41;
constexpr BYTE DIK_F8 = 0x42;
constexpr BYTE DIK_F9 = 0x43;
constexpr BYTE DIK_F10 = 0x44;
constexpr BYTE DIK_NUMLOCK = 0x45;
constexpr BYTE DIK_SCROLL = 0x46;
// The keypad keys share their low seven bits with the navigation keys: 0x47 here, and 0x47 | 0x80
// = 0xC7 for DIK_HOME.
constexpr BYTE DIK_NUMPAD7 = 0x47;
constexpr BYTE DIK_NUMPAD8 = 0x48;
constexpr BYTE DIK_NUMPAD9 = 0x49;
constexpr BYTE DIK_SUBTRACT = 0x4A;
constexpr BYTE DIK_NUMPAD4 = 0x4B;
constexpr BYTE DIK_NUMPAD5 = 0x4C;
constexpr BYTE DIK_NUMPAD6 = 0x4D;
constexpr BYTE DIK_ADD = 0x4E;
constexpr BYTE DIK_NUMPAD1 = 0x4F;
constexpr BYTE DIK_NUMPAD2 = 0x50;
constexpr BYTE DIK_NUMPAD3 = 0x51;
constexpr BYTE DIK_NUMPAD0 = 0x52;
constexpr BYTE DIK_DECIMAL = 0x53;
constexpr BYTE DIK_F11 = 0x57;
constexpr BYTE DIK_F12 = 0x58;
constexpr BYTE DIK_KANA = 0x70;
constexpr BYTE DIK_CONVERT = 0x79;
constexpr BYTE DIK_NOCONVERT = 0x7B;
constexpr BYTE DIK_YEN = 0x7D;
// Main Enter's 0x1C with the extended bit: 0x1C | 0x80 = 0x9C. DIK_RCONTROL comes from
// DIK_LCONTROL in the same way, 0x1D to 0x9D.
constexpr BYTE DIK_NUMPADENTER = 0x9C;
constexpr BYTE DIK_RCONTROL = 0x9D;
constexpr BYTE DIK_DIVIDE = 0xB5;
constexpr BYTE DIK_SYSRQ = 0xB7;
constexpr BYTE DIK_RMENU = 0xB8;
constexpr BYTE DIK_PAUSE = 0xC5;
constexpr BYTE DIK_HOME = 0xC7;
constexpr BYTE DIK_UP = 0xC8;
constexpr BYTE DIK_PRIOR = 0xC9;
constexpr BYTE DIK_LEFT = 0xCB;
constexpr BYTE DIK_RIGHT = 0xCD;
constexpr BYTE DIK_END = 0xCF;
constexpr BYTE DIK_DOWN = 0xD0;
constexpr BYTE DIK_NEXT = 0xD1;
constexpr BYTE DIK_INSERT = 0xD2;
constexpr BYTE DIK_DELETE = 0xD3;
constexpr BYTE DIK_LWIN = 0xDB;
constexpr BYTE DIK_RWIN = 0xDC;
constexpr BYTE DIK_APPS = 0xDD;
