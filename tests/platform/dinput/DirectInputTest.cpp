#include <gtest/gtest.h>

#include <vector>

#include "platform/dinput/DInput.h"
#include "platform/dinput/InputFeed.h"
#include "platform/dinput/VirtualPad.h"
#include "platform/win32/ComObject.h"
#include "platform/win32/Messages.h"

namespace {

HWND SomeWindow() { return reinterpret_cast<HWND>(1); }

class DirectInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        void* created = nullptr;
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &created, nullptr), DI_OK);
        m_input = static_cast<IDirectInput8A*>(created);
        platform::FeedInputMessage(WM_KILLFOCUS, 0, 0);
    }
    void TearDown() override { m_input->Release(); }

    std::vector<DIDEVICEINSTANCEA> ListPads()
    {
        std::vector<DIDEVICEINSTANCEA> pads;
        m_input->EnumDevices(
            DI8DEVCLASS_GAMECTRL,
            [](const DIDEVICEINSTANCEA* instance, LPVOID list) {
                static_cast<std::vector<DIDEVICEINSTANCEA>*>(list)->push_back(*instance);
                return DIENUM_CONTINUE;
            },
            &pads, DIEDFL_ATTACHEDONLY);
        return pads;
    }

    IDirectInput8A* m_input = nullptr;
};

TEST_F(DirectInputTest, OnlyVersion8OfTheAnsiInterfaceIsMade)
{
    void* created = reinterpret_cast<void*>(1);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, &created, nullptr),
              DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, GUID_SysMouse, &created, nullptr), E_NOINTERFACE);
}

// Calls out of order fail as DirectInput's do, and the state is there only
// while the device is acquired.
TEST_F(DirectInputTest, TheKeyboardIsReadOnlyOnceFormattedAndAcquired)
{
    IDirectInputDevice8A* keyboard = nullptr;
    ASSERT_EQ(m_input->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
    BYTE keys[256];
    EXPECT_EQ(keyboard->Acquire(), DIERR_INVALIDPARAM) << "no data format yet";
    EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIMouse2), DIERR_INVALIDPARAM);
    ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    EXPECT_EQ(keyboard->SetCooperativeLevel(SomeWindow(), DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              DIERR_INVALIDPARAM);
    ASSERT_EQ(keyboard->SetCooperativeLevel(SomeWindow(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_NOTACQUIRED);
    EXPECT_EQ(keyboard->Poll(), DIERR_NOTACQUIRED);

    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_EQ(keyboard->Acquire(), S_FALSE);
    EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DIERR_ACQUIRED);
    EXPECT_EQ(keyboard->Poll(), DI_NOEFFECT);
    EXPECT_EQ(keyboard->GetDeviceState(100, keys), DIERR_INVALIDPARAM);
    platform::FeedInputMessage(WM_SYSKEYDOWN, 0, DIK_LMENU << 16);
    platform::FeedInputMessage(WM_KEYDOWN, 0, (DIK_RMENU & 0x7F) << 16 | 1 << 24);
    ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
    EXPECT_EQ(keys[DIK_LMENU], 0x80);
    EXPECT_EQ(keys[DIK_RMENU], 0x80);
    EXPECT_EQ(keys[DIK_ESCAPE], 0);

    EXPECT_EQ(keyboard->Unacquire(), DI_OK);
    EXPECT_EQ(keyboard->Unacquire(), DI_NOEFFECT);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_NOTACQUIRED);
    keyboard->Release();
}

// The state is read once a frame; a key or button pressed and released
// between two reads (a 12 ms tap) reads pressed once, then released. A key
// held across reads stays pressed, and a press lost with the focus is gone.
// One made before the keys started afresh is read once still.
TEST_F(DirectInputTest, ATapBetweenTwoReadsIsReadPressedOnceThenReleased)
{
    IDirectInputDevice8A* keyboard = nullptr;
    IDirectInputDevice8A* mouse = nullptr;
    ASSERT_EQ(m_input->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
    ASSERT_EQ(m_input->CreateDevice(GUID_SysMouse, &mouse, nullptr), DI_OK);
    ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    ASSERT_EQ(mouse->SetDataFormat(&c_dfDIMouse2), DI_OK);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    BYTE keys[256];
    DIMOUSESTATE2 buttons{};
    auto read = [&] {
        EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
        EXPECT_EQ(mouse->GetDeviceState(sizeof buttons, &buttons), DI_OK);
    };

    platform::FeedInputMessage(WM_KEYDOWN, 0, DIK_ESCAPE << 16);
    platform::FeedInputMessage(WM_KEYUP, 0, DIK_ESCAPE << 16);
    platform::FeedInputMessage(WM_RBUTTONDOWN, 0, 0);
    platform::FeedInputMessage(WM_RBUTTONUP, 0, 0);
    platform::FeedInputMessage(WM_KEYDOWN, 0, DIK_SPACE << 16); // held on
    read();
    EXPECT_EQ(keys[DIK_ESCAPE], 0x80) << "the tap is seen";
    EXPECT_EQ(buttons.rgbButtons[1], 0x80) << "the click is seen";
    EXPECT_EQ(keys[DIK_SPACE], 0x80);
    read();
    EXPECT_EQ(keys[DIK_ESCAPE], 0) << "and released on the next read";
    EXPECT_EQ(buttons.rgbButtons[1], 0);
    EXPECT_EQ(keys[DIK_SPACE], 0x80) << "a held key stays held";

    platform::FeedInputMessage(WM_LBUTTONDOWN, 0, 0);
    platform::FeedInputMessage(WM_LBUTTONUP, 0, 0);
    platform::FeedInputMessage(WM_KILLFOCUS, 0, 0);
    read();
    EXPECT_EQ(buttons.rgbButtons[0], 0) << "the focus went before the read";
    EXPECT_EQ(keys[DIK_SPACE], 0);

    // The keys start afresh (the focus came back) between a click and the
    // frame that reads it: the click still counts, nothing stays held.
    platform::FeedInputMessage(WM_RBUTTONDOWN, 0, 0);
    platform::FeedInputMessage(WM_KEYDOWN, 0, DIK_SPACE << 16);
    platform::FeedInputMessage(WM_SETFOCUS, 0, 0);
    read();
    EXPECT_EQ(buttons.rgbButtons[1], 0x80) << "the click made before the keys started afresh";
    EXPECT_EQ(keys[DIK_SPACE], 0x80) << "the press made before the keys started afresh";
    read();
    EXPECT_EQ(buttons.rgbButtons[1], 0);
    EXPECT_EQ(keys[DIK_SPACE], 0) << "not held on: its release may have gone elsewhere";
    keyboard->Release();
    mouse->Release();
}

// A key whose press the window turned into a command (Alt+Enter) reads up
// from then on, its repeats too (also after a release between repeats, or
// back with the focus), while the keys around it stay; pressed anew it reads
// as usual. The message may be handled when the key is up again: then only
// the press goes.
TEST_F(DirectInputTest, AWithheldKeyReadsUpUntilPressedAnew)
{
    IDirectInputDevice8A* keyboard = nullptr;
    ASSERT_EQ(m_input->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
    ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    BYTE keys[256];
    auto enter = [&] {
        EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
        return keys[DIK_RETURN];
    };
    const LPARAM enterKey = DIK_RETURN << 16;

    platform::FeedInputMessage(WM_SYSKEYDOWN, 0, DIK_LMENU << 16);
    platform::FeedInputMessage(WM_SYSKEYDOWN, 0, enterKey);
    platform::WithholdKey(enterKey);
    EXPECT_EQ(enter(), 0) << "the press is not seen, not even as a tap";
    EXPECT_EQ(keys[DIK_LMENU], 0x80);
    platform::FeedInputMessage(WM_SYSKEYDOWN, 0, enterKey | 0x40000000); // a repeat
    EXPECT_EQ(enter(), 0);
    platform::FeedInputMessage(WM_KEYUP, 0, enterKey | 0xC0000000);
    EXPECT_EQ(enter(), 0);
    platform::FeedInputMessage(WM_KEYDOWN, 0, enterKey | 0x40000000); // the release was a repeat's
    EXPECT_EQ(enter(), 0);
    platform::FeedInputMessage(WM_KEYDOWN, 0, enterKey);
    EXPECT_EQ(enter(), 0x80) << "pressed anew";

    platform::WithholdKey(enterKey);
    platform::FeedInputMessage(WM_KILLFOCUS, 0, 0);
    platform::FeedInputMessage(WM_KEYDOWN, 0, enterKey | 0x40000000); // still held, repeating
    EXPECT_EQ(enter(), 0) << "a repeat after the focus came back";
    platform::FeedInputMessage(WM_KEYDOWN, 0, enterKey); // its release went elsewhere
    EXPECT_EQ(enter(), 0x80) << "pressed again after the focus came back";

    platform::FeedInputMessage(WM_KEYUP, 0, enterKey | 0xC0000000);
    EXPECT_EQ(enter(), 0);
    platform::FeedInputMessage(WM_SYSKEYDOWN, 0, enterKey);
    platform::FeedInputMessage(WM_SYSKEYUP, 0, enterKey | 0xC0000000);
    platform::WithholdKey(enterKey); // a quick chord: up before its message
    EXPECT_EQ(enter(), 0) << "the tap is not seen";
    platform::FeedInputMessage(WM_KEYDOWN, 0, enterKey);
    EXPECT_EQ(enter(), 0x80) << "and the next press is";
    keyboard->Release();
}

TEST_F(DirectInputTest, AMouseAcquiredAfreshStartsStill)
{
    IDirectInputDevice8A* mouse = nullptr;
    ASSERT_EQ(m_input->CreateDevice(GUID_SysMouse, &mouse, nullptr), DI_OK);
    ASSERT_EQ(mouse->SetDataFormat(&c_dfDIMouse2), DI_OK);
    platform::FeedInputMessage(WM_MOUSEMOVE, 0, 0);
    platform::FeedInputMessage(WM_MOUSEMOVE, 0, 50);
    platform::FeedInputMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, 0);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    DIMOUSESTATE2 state{};
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.lZ, 0);

    DIPROPDWORD granularity = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 8, DIPH_BYOFFSET}, 0};
    ASSERT_EQ(mouse->GetProperty(DIPROP_GRANULARITY, &granularity.diph), DI_OK);
    EXPECT_EQ(granularity.dwData, 120u);
    granularity.diph.dwObj = 12; // a button has no granularity
    EXPECT_EQ(mouse->GetProperty(DIPROP_GRANULARITY, &granularity.diph), DIERR_OBJECTNOTFOUND);
    mouse->Release();
}

TEST_F(DirectInputTest, IdenticalPadsHaveTheirOwnGuidsAndAreOpenedByThem)
{
    const size_t before = ListPads().size();
    platform::VirtualPad first;
    platform::VirtualPad second;
    ASSERT_TRUE(first.IsAttached() && second.IsAttached());
    const std::vector<DIDEVICEINSTANCEA> pads = ListPads();
    ASSERT_EQ(pads.size(), before + 2);
    const DIDEVICEINSTANCEA& a = pads[pads.size() - 2];
    const DIDEVICEINSTANCEA& b = pads[pads.size() - 1];
    EXPECT_FALSE(IsEqualGUID(a.guidInstance, b.guidInstance));
    EXPECT_TRUE(IsEqualGUID(a.guidProduct, b.guidProduct));
    EXPECT_EQ(a.dwDevType & 0xFF, DI8DEVTYPE_GAMEPAD);
    EXPECT_NE(a.tszProductName[0], '\0');

    // The second pad's GUID opens the second pad: its button shows.
    IDirectInputDevice8A* pad = nullptr;
    ASSERT_EQ(m_input->CreateDevice(b.guidInstance, &pad, nullptr), DI_OK);
    ASSERT_EQ(pad->SetDataFormat(&c_dfDIJoystick2), DI_OK);
    ASSERT_EQ(pad->Acquire(), DI_OK);
    second.SetButton(platform::VirtualPad::B, true);
    ASSERT_EQ(pad->Poll(), DI_OK);
    DIJOYSTATE2 state{};
    ASSERT_EQ(pad->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.rgbButtons[1], 0x80);
    EXPECT_NEAR(state.lX, 32767, 1) << "the default range is 0..65535";

    second.Unplug();
    EXPECT_EQ(pad->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(pad->Acquire(), DIERR_UNPLUGGED);
    pad->Release();

    IDirectInputDevice8A* gone = nullptr;
    EXPECT_EQ(m_input->CreateDevice(b.guidInstance, &gone, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(gone, nullptr);
}

} // namespace
