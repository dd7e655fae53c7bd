#include <gtest/gtest.h>

#include <algorithm>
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
    void TearDown() override
    {
        for (IDirectInputDevice8A* device : m_opened)
            device->Release();
        m_input->Release();
    }

    // The keyboard or mouse with its data format, acquired; released after
    // the test.
    IDirectInputDevice8A* Open(const GUID& guid, const DIDATAFORMAT& format)
    {
        IDirectInputDevice8A* device = nullptr;
        EXPECT_EQ(m_input->CreateDevice(guid, &device, nullptr), DI_OK);
        if (device == nullptr)
            return nullptr;
        m_opened.push_back(device);
        EXPECT_EQ(device->SetDataFormat(&format), DI_OK);
        EXPECT_EQ(device->Acquire(), DI_OK);
        return device;
    }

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
    std::vector<IDirectInputDevice8A*> m_opened;
};

// The indexes of the bytes that read held, each plus `base`.
std::vector<int> HeldIndexes(const BYTE* state, int count, int base = 0)
{
    std::vector<int> held;
    for (int i = 0; i < count; ++i)
        if (state[i] & 0x80)
            held.push_back(base + i);
    return held;
}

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
    IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, c_dfDIKeyboard);
    IDirectInputDevice8A* mouse = Open(GUID_SysMouse, c_dfDIMouse2);
    ASSERT_TRUE(keyboard != nullptr && mouse != nullptr);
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
    EXPECT_EQ(keys[DIK_SPACE], 0) << "one new key a read: Space comes next";
    read();
    EXPECT_EQ(keys[DIK_ESCAPE], 0) << "and released on the next read";
    EXPECT_EQ(buttons.rgbButtons[1], 0);
    EXPECT_EQ(keys[DIK_SPACE], 0x80);
    read();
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
}

// One key or button message, as the window feeds it.
struct Input {
    UINT message;
    BYTE key = 0; // DIK_ code of a key message
    bool repeat = false;
};

LPARAM KeyLParam(BYTE key, bool repeat)
{
    return static_cast<LPARAM>((key & 0x7F) << 16 | (key & 0x80) << 17 | (repeat ? 0x40000000 : 0));
}

constexpr int kButton = 0x100; // a mouse button in a read: kButton + its index

Input Down(BYTE key) { return {WM_KEYDOWN, key}; }
Input Repeat(BYTE key) { return {WM_KEYDOWN, key, true}; }
Input Up(BYTE key) { return {WM_KEYUP, key}; }

// Frames come 0.2 to 1.2 s apart on a loaded machine: many messages between
// two reads. The reads that follow give them in the order they came, none
// merged or dropped: a read stops before a second change of one key, a
// second new key, or a modifier after a new key. Keys and buttons are two
// devices, each in its own order.
TEST_F(DirectInputTest, InputBetweenTwoReadsIsReadInTheOrderItCame)
{
    IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, c_dfDIKeyboard);
    IDirectInputDevice8A* mouse = Open(GUID_SysMouse, c_dfDIMouse2);
    ASSERT_TRUE(keyboard != nullptr && mouse != nullptr);
    // The keys and buttons one read holds.
    auto read = [&] {
        BYTE keys[256];
        DIMOUSESTATE2 mouseState{};
        EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
        EXPECT_EQ(mouse->GetDeviceState(sizeof mouseState, &mouseState), DI_OK);
        std::vector<int> held = HeldIndexes(keys, 256);
        for (int button : HeldIndexes(mouseState.rgbButtons, 8, kButton))
            held.push_back(button);
        return held;
    };
    auto feed = [](const std::vector<Input>& inputs) {
        for (const Input& input : inputs)
            platform::FeedInputMessage(input.message, 0, KeyLParam(input.key, input.repeat));
    };
    using Held = std::vector<int>;
    auto sorted = [](Held held) {
        std::sort(held.begin(), held.end());
        return held;
    };
    struct Case {
        const char* what;
        std::vector<Input> before; // fed and read first
        std::vector<Input> between;
        std::vector<Held> reads;
    };
    const Case cases[] = {
        {"three taps of Down", {},
         {Down(DIK_DOWN), Up(DIK_DOWN), Down(DIK_DOWN), Up(DIK_DOWN), Down(DIK_DOWN), Up(DIK_DOWN)},
         {{DIK_DOWN}, {}, {DIK_DOWN}, {}, {DIK_DOWN}, {}}},
        {"Down then Return", {}, {Down(DIK_DOWN), Up(DIK_DOWN), Down(DIK_RETURN), Up(DIK_RETURN)},
         {{DIK_DOWN}, {DIK_RETURN}, {}}},
        {"Down, then Return with Down held", {}, {Down(DIK_DOWN), Down(DIK_RETURN)},
         {{DIK_DOWN}, {DIK_RETURN, DIK_DOWN}}},
        {"a held key let go and pressed again", {Down(DIK_DOWN)}, {Up(DIK_DOWN), Down(DIK_DOWN)},
         {{}, {DIK_DOWN}}},
        {"a held key repeating", {Down(DIK_DOWN)}, {Repeat(DIK_DOWN), Repeat(DIK_DOWN)},
         {{DIK_DOWN}, {DIK_DOWN}}},
        {"a held key repeating with a release between", {Down(DIK_DOWN)}, {Up(DIK_DOWN), Repeat(DIK_DOWN)},
         {{DIK_DOWN}, {DIK_DOWN}}},
        {"Ctrl+Return, then Ctrl let go", {}, {Down(DIK_LCONTROL), Down(DIK_RETURN), Up(DIK_LCONTROL)},
         {{DIK_LCONTROL, DIK_RETURN}, {DIK_RETURN}}},
        {"Return, then Ctrl", {}, {Down(DIK_RETURN), Down(DIK_RCONTROL)},
         {{DIK_RETURN}, {DIK_RETURN, DIK_RCONTROL}}},
        {"Shift+Right, both let go", {}, {Down(DIK_LSHIFT), Down(DIK_RIGHT), Up(DIK_LSHIFT), Up(DIK_RIGHT)},
         {{DIK_LSHIFT, DIK_RIGHT}, {}}},
        {"a left click then a right click", {},
         {{WM_LBUTTONDOWN}, {WM_LBUTTONUP}, {WM_RBUTTONDOWN}, {WM_RBUTTONUP}},
         {{kButton}, {kButton + 1}, {}}},
        {"a key and a click: two devices", {}, {Down(DIK_ESCAPE), {WM_LBUTTONDOWN}, Up(DIK_ESCAPE), {WM_LBUTTONUP}},
         {{DIK_ESCAPE, kButton}, {}}},
        {"focus lost: unread presses go", {}, {Down(DIK_DOWN), Down(DIK_RETURN), {WM_KILLFOCUS}}, {{}}},
        {"keys afresh: a held modifier sent again as a repeat stays held", {Down(DIK_LCONTROL), Down(DIK_DOWN)},
         {{WM_SETFOCUS}, Repeat(DIK_LCONTROL)}, {{DIK_LCONTROL}, {DIK_LCONTROL}}},
        {"keys afresh after a brief absence: the same", {Down(DIK_LMENU)},
         {{WM_KILLFOCUS}, {WM_SETFOCUS}, Repeat(DIK_LMENU)}, {{DIK_LMENU}, {DIK_LMENU}}},
        {"keys afresh: an unread press reads once", {}, {Down(DIK_DOWN), Down(DIK_RETURN), {WM_SETFOCUS}},
         {{DIK_DOWN}, {DIK_RETURN}, {}}},
    };
    for (const Case& c : cases) {
        platform::FeedInputMessage(WM_KILLFOCUS, 0, 0);
        read();
        feed(c.before);
        read();
        feed(c.between);
        for (size_t i = 0; i < c.reads.size(); ++i)
            EXPECT_EQ(read(), sorted(c.reads[i])) << c.what << ", read " << i + 1;
        EXPECT_EQ(read(), sorted(c.reads.back())) << c.what << ": nothing more";
    }
}

// Frames stopped for long while keys kept coming: the oldest changes fold
// into the state the next read starts from, so no key stays held that was
// let go (Return here), and the newest still come one by one.
TEST_F(DirectInputTest, ALongStallLeavesNoKeyHeldThatWasLetGo)
{
    IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, c_dfDIKeyboard);
    ASSERT_NE(keyboard, nullptr);
    auto read = [&] {
        BYTE keys[256];
        EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
        return HeldIndexes(keys, 256);
    };
    auto feed = [](UINT message, BYTE key) { platform::FeedInputMessage(message, 0, KeyLParam(key, false)); };

    feed(WM_KEYDOWN, DIK_RETURN);
    ASSERT_EQ(read(), std::vector<int>{DIK_RETURN});
    feed(WM_KEYUP, DIK_RETURN);
    for (int tap = 0; tap < 2000; ++tap) {
        const BYTE key = tap % 2 == 0 ? DIK_DOWN : DIK_UP;
        feed(WM_KEYDOWN, key);
        feed(WM_KEYUP, key);
    }
    feed(WM_KEYDOWN, DIK_SPACE);
    std::vector<std::vector<int>> changes; // each read that differs from the one before
    for (int i = 0; i < 4000; ++i) {
        std::vector<int> held = read();
        if (changes.empty() || changes.back() != held)
            changes.push_back(std::move(held));
    }
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes.back(), std::vector<int>{DIK_SPACE}) << "what is held, and only that";
    EXPECT_EQ(changes[changes.size() - 2], std::vector<int>{DIK_UP}) << "the last tap on its own";
}

// The click that brings the window back is swallowed with one read: the
// buttons' unread changes from before (a release, another click made in a
// slow frame) settle unseen, and that read takes the click's press, so the
// next read finds the button held already, not newly pressed.
TEST_F(DirectInputTest, TheClickThatBringsTheWindowBackIsTakenByOneRead)
{
    IDirectInputDevice8A* mouse = Open(GUID_SysMouse, c_dfDIMouse2);
    ASSERT_NE(mouse, nullptr);
    DIMOUSESTATE2 state{};
    auto right = [&] {
        EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
        return state.rgbButtons[1];
    };
    platform::FeedInputMessage(WM_RBUTTONDOWN, 0, 0);
    ASSERT_EQ(right(), 0x80);
    platform::FeedInputMessage(WM_RBUTTONUP, 0, 0); // unread: the frames are slow
    platform::FeedInputMessage(WM_LBUTTONDOWN, 0, 0);
    platform::FeedInputMessage(WM_LBUTTONUP, 0, 0);
    platform::SettleMouseButtons();
    platform::FeedInputMessage(WM_RBUTTONDOWN, 0, 0);
    EXPECT_EQ(right(), 0x80) << "the swallowing read takes the press";
    EXPECT_EQ(state.rgbButtons[0], 0) << "the click before it is gone unseen";
    EXPECT_EQ(right(), 0x80) << "held on, no new press";
    platform::FeedInputMessage(WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(right(), 0);
}

// A key whose press the window turned into a command (Alt+Enter) reads up
// from then on, its repeats too (also after a release between repeats, or
// back with the focus), while the keys around it stay; pressed anew it reads
// as usual. The message may be handled when the key is up again: then only
// the press goes.
TEST_F(DirectInputTest, AWithheldKeyReadsUpUntilPressedAnew)
{
    IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, c_dfDIKeyboard);
    ASSERT_NE(keyboard, nullptr);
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

    // Its changes waiting among other keys' go; theirs keep their order.
    platform::FeedInputMessage(WM_KEYUP, 0, enterKey | 0xC0000000);
    EXPECT_EQ(enter(), 0);
    platform::FeedInputMessage(WM_KEYDOWN, 0, KeyLParam(DIK_DOWN, false));
    platform::FeedInputMessage(WM_KEYUP, 0, KeyLParam(DIK_DOWN, false));
    platform::FeedInputMessage(WM_KEYDOWN, 0, enterKey);
    platform::FeedInputMessage(WM_KEYUP, 0, enterKey | 0xC0000000);
    platform::FeedInputMessage(WM_SYSKEYDOWN, 0, enterKey);
    platform::FeedInputMessage(WM_KEYDOWN, 0, KeyLParam(DIK_ESCAPE, false));
    platform::WithholdKey(enterKey);
    EXPECT_EQ(enter(), 0);
    EXPECT_EQ(keys[DIK_DOWN], 0x80);
    EXPECT_EQ(enter(), 0);
    EXPECT_EQ(keys[DIK_DOWN], 0);
    EXPECT_EQ(keys[DIK_ESCAPE], 0x80);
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
