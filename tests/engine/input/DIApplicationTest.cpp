/*
 * Checks how the input object opens, acquires and polls keyboard, mouse and pad, and how the GUI
 * turns the polled keys into key presses. Input arrives in two ways: window messages and a virtual
 * pad feed the platform's own devices, while ScriptedDevice objects put straight into the slots
 * answer with chosen results. Poll moves the last state into the previous one and reads the new
 * one, so a press shows as held now and not before; the order of feeding and polling therefore
 * decides what a test sees. The input object is the global g_DIApplication, made and deleted
 * around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "engine/gui/GuiInput.h"
#include "engine/gui/GuiState.h"
#include "engine/input/DIApplication.h"
#include "engine/system/KeyConfig.h"
#include "engine/system/Registry.h"
#include "platform/dinput/InputFeed.h"
#include "platform/dinput/VirtualPad.h"
#include "platform/win32/ComObject.h"
#include "platform/win32/Messages.h"
#include "tests/support/LogCapture.h"
#include "tests/support/platform/TempFolder.h"
#include "tests/support/platform/TestWindow.h"

namespace {

// Packs a key message's lParam: repeat count 1 in the low word, scan code from bit 16, extended
// flag at bit 24. DIK codes of 0x80 and up are passed as their low seven bits plus the flag:
// DIK_UP, 0xC8, becomes 0x48 extended, or 0x01480001.
LPARAM KeyLParam(BYTE scanCode, bool extended = false)
{
    return static_cast<LPARAM>(1 | scanCode << 16 | (extended ? 1 << 24 : 0));
}

// As Windows packs it: two 16-bit halves, zero-extended.
LPARAM Point(int x, int y) { return static_cast<LPARAM>(static_cast<uint32_t>((y & 0xFFFF) << 16 | (x & 0xFFFF))); }

// DirectInput marks a held key or button by the high bit of its byte.
bool Held(BYTE value) { return (value & 0x80) != 0; }
bool Pressed(BYTE current, BYTE previous) { return Held(current) && !Held(previous); }

// A device whose calls answer what the test scripts; its state block is
// filled from `state`.
class ScriptedDevice final : public ComObject<IDirectInputDevice8A> {
public:
    // A success code: the device needs no polling. Tests set an error here to send Poll on to
    // Acquire.
    HRESULT pollResult = DI_NOEFFECT;
    std::deque<HRESULT> acquireResults; // then DI_OK
    HRESULT unacquireResult = DI_OK;
    DWORD joystickId = 0;
    DWORD axes = 0;
    DWORD refusedAxis = 0xFFFFFFFF; // SetProperty fails on this axis id
    std::vector<DIPROPRANGE> ranges;  // every range that was set
    // May be shorter than what is asked for, or empty; bytes not given read as zero, which is
    // released or at rest.
    std::vector<BYTE> state;
    int acquireCalls = 0;
    int pollCalls = 0;

    HRESULT GetCapabilities(DIDEVCAPS* caps) override
    {
        // A fixed count, independent of `axes`, which sets how many axes EnumObjects reports.
        caps->dwAxes = 3;
        return DI_OK;
    }
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID context, DWORD) override
    {
        for (DWORD axis = 0; axis < axes; ++axis) {
            DIDEVICEOBJECTINSTANCEA object{};
            // The id built here is the one that comes back in dwObj when a property is set by id,
            // so refusedAxis must be composed in the same way.
            object.dwType = DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(axis);
            if (callback(&object, context) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }
    HRESULT GetProperty(DIPROP property, DIPROPHEADER* header) override
    {
        if (property != DIPROP_JOYSTICKID)
            return DIERR_UNSUPPORTED;
        reinterpret_cast<DIPROPDWORD*>(header)->dwData = joystickId;
        return DI_OK;
    }
    HRESULT SetProperty(DIPROP, const DIPROPHEADER* header) override
    {
        // Refused before it is recorded, so `ranges` lists just the ranges that took effect.
        if (header->dwObj == refusedAxis)
            return DIERR_INVALIDPARAM;
        ranges.push_back(*reinterpret_cast<const DIPROPRANGE*>(header));
        return DI_OK;
    }
    HRESULT Acquire() override
    {
        // Counts failed attempts too, which is how the bound on retries is measured.
        ++acquireCalls;
        if (acquireResults.empty())
            return DI_OK;
        const HRESULT result = acquireResults.front();
        acquireResults.pop_front();
        return result;
    }
    HRESULT Unacquire() override { return unacquireResult; }
    HRESULT GetDeviceState(DWORD size, LPVOID out) override
    {
        // Clearing first means a short script leaves no old bytes in the caller's buffer: {5, 0,
        // 0, 0} reads as lX = 5 and zero for the rest. The copy is cut to the smaller of the two
        // sizes.
        std::memset(out, 0, size);
        if (!state.empty())
            std::memcpy(out, state.data(), std::min<size_t>(size, state.size()));
        return DI_OK;
    }
    HRESULT SetDataFormat(const DIDATAFORMAT*) override { return DI_OK; }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
    HRESULT GetDeviceInfo(DIDEVICEINSTANCEA*) override { return DI_OK; }
    HRESULT Poll() override
    {
        ++pollCalls;
        return pollResult;
    }
};

// Every test starts with a fresh input object and nothing held.
class DIApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The message feed outlives the input object, so keys left down by an earlier test have to
        // be dropped here.
        platform::FeedInputMessage(WM_KILLFOCUS, 0, 0);
        ASSERT_EQ(CreateDIApplication(nullptr), S_OK);
        // Taken anew on each call, because some tests run TearDown and SetUp in their middle and
        // the old pointer is dead after that.
        input = g_DIApplication;
    }
    void TearDown() override
    {
        DeleteDIApplication(g_DIApplication);
        // SetAcquire is static and finds the object through this global; null is how it knows
        // there is none.
        g_DIApplication = nullptr;
    }

    // Puts a scripted device in a slot as if it had been opened.
    ScriptedDevice* Install(IDirectInputDevice8A*& slot, DWORD bit)
    {
        auto* device = new ScriptedDevice();
        slot = device;
        // Slot and bit are set together, since an opened device has both. The returned pointer
        // takes no reference of its own.
        input->deviceFlags |= bit;
        return device;
    }

    TestWindow window;
    DIApplication* input = nullptr;
};

TEST_F(DIApplicationTest, PollWithNoDevicesOnlyCounts)
{
    EXPECT_EQ(input->Poll(kInputAll), S_OK);
    EXPECT_EQ(input->Poll(kInputAll), S_OK);
    EXPECT_EQ(input->pollCount, 2);
}

TEST_F(DIApplicationTest, KeyHeldOverTwoPollsIsPressedOnlyOnTheFirst)
{
    ASSERT_EQ(input->SetKeyboardDevice(window.Handle(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), S_OK);
    EXPECT_EQ(input->deviceFlags, kInputKeyboard);
    EXPECT_DOUBLE_EQ(input->keyRepeatDelay, 0.5);
    EXPECT_NEAR(input->keyRepeatInterval, 0.04, 1e-9);

    platform::FeedInputMessage(WM_KEYDOWN, 0, KeyLParam(DIK_Z));
    // Without the extended flag the low seven bits of DIK_UP, 0x48, are the code of keypad 8,
    // which is checked below.
    platform::FeedInputMessage(WM_KEYDOWN, 0, KeyLParam(DIK_UP & 0x7F, true));
    input->Poll(kInputAll);
    EXPECT_TRUE(Pressed(input->keys[DIK_Z], input->previousKeys[DIK_Z]));
    EXPECT_FALSE(Held(input->keys[DIK_UP])) << "one new key a poll";

    // Nothing is fed in between: Z stays held from the last poll, and the waiting arrow key now
    // gets its turn.
    input->Poll(kInputAll);
    EXPECT_TRUE(Held(input->keys[DIK_Z]));
    EXPECT_FALSE(Pressed(input->keys[DIK_Z], input->previousKeys[DIK_Z]));
    EXPECT_TRUE(Pressed(input->keys[DIK_UP], input->previousKeys[DIK_UP]));
    EXPECT_FALSE(Held(input->keys[DIK_NUMPAD8])) << "the extended bit tells the arrow from the keypad";

    // Letting go of one key must not disturb the other: Z shows as just released, while the arrow
    // stays held.
    platform::FeedInputMessage(WM_KEYUP, 0, KeyLParam(DIK_Z));
    input->Poll(kInputAll);
    EXPECT_FALSE(Held(input->keys[DIK_Z]));
    EXPECT_TRUE(Held(input->previousKeys[DIK_Z]));
    EXPECT_TRUE(Held(input->keys[DIK_UP]));

    // Focus lost: the key-up will never come, so nothing stays held.
    platform::FeedInputMessage(WM_KILLFOCUS, 0, 0);
    input->Poll(kInputAll);
    EXPECT_FALSE(Held(input->keys[DIK_UP]));
}

// The toolkit reads one key a frame. On a loaded machine frames come 0.2 to
// 1.2 s apart, each one's step held at 1/15 s: the keys pressed between two
// polls fire one by one on the polls that follow, in their order, and a key
// let go and pressed again is a new key, not one held for its repeat.
TEST_F(DIApplicationTest, TheToolkitFiresEveryKeyPressedBetweenTwoSlowFrames)
{
    ASSERT_EQ(input->SetKeyboardDevice(window.Handle(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), S_OK);
    struct Key {
        UINT message;
        BYTE code;
    };
    struct Case {
        const char* what;
        std::vector<Key> before; // pressed and polled first
        std::vector<Key> between;
        std::vector<int32_t> fired;
    };
    const Case cases[] = {
        {"three taps of Down", {}, {{WM_KEYDOWN, DIK_DOWN}, {WM_KEYUP, DIK_DOWN}, {WM_KEYDOWN, DIK_DOWN},
                                    {WM_KEYUP, DIK_DOWN}, {WM_KEYDOWN, DIK_DOWN}, {WM_KEYUP, DIK_DOWN}},
         {DIK_DOWN, DIK_DOWN, DIK_DOWN}},
        {"Down then Return", {}, {{WM_KEYDOWN, DIK_DOWN}, {WM_KEYUP, DIK_DOWN}, {WM_KEYDOWN, DIK_RETURN},
                                  {WM_KEYUP, DIK_RETURN}},
         {DIK_DOWN, DIK_RETURN}},
        {"Down held, let go and pressed again", {{WM_KEYDOWN, DIK_DOWN}},
         {{WM_KEYUP, DIK_DOWN}, {WM_KEYDOWN, DIK_DOWN}}, {DIK_DOWN}},
    };
    // One poll before and six after make 7 / 15, about 0.47 s, short of the repeat delay of 0.5 s.
    // A key in `fired` is therefore a new press, not a repeat.
    const double step = 1.0 / 15; // well inside the repeat delay for these polls
    for (const Case& c : cases) {
        // Losing focus lets go of all keys, the poll takes that in, and clearing repeatKey forgets
        // the last key fired; without these a case would start with the previous one's Down.
        platform::FeedInputMessage(WM_KILLFOCUS, 0, 0);
        input->Poll(kInputAll);
        g_GuiState.repeatKey = 0;
        // Splits a DIK code into scan code and extended flag: DIK_DOWN, 0xD0, is sent as 0x50
        // extended, DIK_RETURN as it is.
        auto feed = [](const std::vector<Key>& keys) {
            for (const Key& key : keys)
                platform::FeedInputMessage(key.message, 0, KeyLParam(key.code & 0x7F, (key.code & 0x80) != 0));
        };
        feed(c.before);
        input->Poll(kInputAll);
        // Its result is dropped on purpose: it makes a key held from before the current repeat
        // key, so the third case fires again only if the release between the polls is noticed.
        FireGuiKeyRepeat(ReadGuiKey(*input), step, input);
        feed(c.between);
        std::vector<int32_t> fired;
        // The longest case feeds six messages, so six polls are enough even if each takes in a
        // single one.
        for (int poll = 0; poll < 6; ++poll) {
            input->Poll(kInputAll);
            const int32_t key = ReadGuiKey(*input);
            if (FireGuiKeyRepeat(key, step, input))
                fired.push_back(key);
        }
        EXPECT_EQ(fired, c.fired) << c.what;
    }
}

TEST_F(DIApplicationTest, MouseReadsMovementWheelAndButtonsSinceThePreviousPoll)
{
    ASSERT_EQ(input->SetMouseDevice(window.Handle(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), S_OK);
    EXPECT_EQ(input->wheelGranularity, 120);

    platform::FeedInputMessage(WM_MOUSEMOVE, 0, Point(100, 100)); // the first position moves nothing
    platform::FeedInputMessage(WM_MOUSEMOVE, 0, Point(110, 95));
    platform::FeedInputMessage(WM_MOUSEMOVE, 0, Point(130, 90));
    // The wheel's signed movement sits in the high word. Going through WORD makes -120 into 0xFF88
    // without spreading the sign into higher bits.
    platform::FeedInputMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(-120)) << 16, 0);
    platform::FeedInputMessage(WM_LBUTTONDOWN, 0, Point(130, 90));
    input->Poll(kInputAll);
    // Movement adds up over the messages since the last poll: 10 + 20 = 30 across and -5 - 5 = -10
    // down.
    EXPECT_EQ(input->mouseState.lX, 30);
    EXPECT_EQ(input->mouseState.lY, -10);
    EXPECT_EQ(input->mouseState.lZ, -120);
    EXPECT_TRUE(Pressed(input->mouseState.rgbButtons[0], input->previousMouseState.rgbButtons[0]));
    EXPECT_FALSE(Held(input->mouseState.rgbButtons[1]));

    platform::FeedInputMessage(WM_LBUTTONUP, 0, Point(130, 90));
    platform::FeedInputMessage(WM_RBUTTONDOWN, 0, Point(130, 90));
    // Movement and wheel are relative and fall back to 0 without new messages, while a button
    // keeps its state until a message changes it.
    input->Poll(kInputAll);
    EXPECT_EQ(input->mouseState.lX, 0);
    EXPECT_EQ(input->mouseState.lZ, 0);
    EXPECT_FALSE(Held(input->mouseState.rgbButtons[0]));
    EXPECT_TRUE(Held(input->mouseState.rgbButtons[1]));
}

TEST_F(DIApplicationTest, SwappedButtonsReadThePrimaryAsButtonZero)
{
    ScriptedDevice* mouse = Install(input->mouse, kInputMouse);
    // The mouse state begins with three 4-byte axes, so the buttons start at byte 12 and the last
    // byte is button 1. Swapping must bring its 0x80 to index 0.
    mouse->state = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, /*buttons*/ 0, 0x80};
    input->mouseButtonsSwapped = 1;
    input->Poll(kInputMouse);
    EXPECT_EQ(input->mouseState.rgbButtons[0], 0x80);
    EXPECT_EQ(input->mouseState.rgbButtons[1], 0);
}

// A device that can be neither polled nor acquired reads all zero, the
// others are still read, and only failures that matter are logged.
TEST_F(DIApplicationTest, EachDeviceIsPolledOnItsOwnAndAFailedOneReadsZero)
{
    struct Case {
        HRESULT failure;
        bool logged;
    };
    // Access denied and an unplugged device are conditions a running program can expect to meet,
    // so they are returned without a log entry.
    for (const Case& c : {Case{E_FAIL, true}, Case{E_ACCESSDENIED, false}, Case{DIERR_UNPLUGGED, false}}) {
        SCOPED_TRACE(c.failure);
        // The loop needs a new input object each time: the devices, their call counts and the
        // previous states must not carry over.
        TearDown();
        SetUp();
        ScriptedDevice* keyboard = Install(input->keyboard, kInputKeyboard);
        ScriptedDevice* mouse = Install(input->mouse, kInputMouse);
        ScriptedDevice* pad = Install(input->pad, kInputPad);
        keyboard->state.assign(256, 0);
        keyboard->state[DIK_SPACE] = 0x80;
        pad->state.assign(sizeof(DIJOYSTATE2), 0);
        pad->state[offsetof(DIJOYSTATE2, rgbButtons)] = 0x80;
        // A good poll first, so that Space is held and the failing poll has a state to clear and
        // to move into previousKeys.
        input->Poll(kInputAll);
        ASSERT_TRUE(Held(input->keys[DIK_SPACE]));

        // Opened after the good poll, so that it captures just the failing one.
        LogCapture log;
        // A lost device makes Poll try Acquire, and the scripted answer to that becomes the
        // failure under test.
        keyboard->pollResult = DIERR_INPUTLOST;
        keyboard->acquireResults = {c.failure};
        mouse->state = {5, 0, 0, 0};
        EXPECT_EQ(input->Poll(kInputAll), c.failure);
        EXPECT_FALSE(Held(input->keys[DIK_SPACE]));
        EXPECT_TRUE(Held(input->previousKeys[DIK_SPACE]));
        EXPECT_EQ(input->mouseState.lX, 5) << "the mouse is read after a failed keyboard";
        // One call for each of the two polls.
        EXPECT_EQ(pad->pollCalls, 2) << "the pad is read after a failed keyboard";
        EXPECT_TRUE(Held(input->padState.rgbButtons[0]));
        EXPECT_EQ(log.Contains("DIApplication::Poll: E_FAIL"), c.logged);
    }
}

TEST_F(DIApplicationTest, AFailureWorthLoggingIsReturnedBeforeAQuietOne)
{
    ScriptedDevice* keyboard = Install(input->keyboard, kInputKeyboard);
    ScriptedDevice* pad = Install(input->pad, kInputPad);
    keyboard->pollResult = pad->pollResult = DIERR_INPUTLOST;
    // The quiet failure comes from the device read first. Returning simply the first failure would
    // give E_ACCESSDENIED and hide the pad's error.
    keyboard->acquireResults = {E_ACCESSDENIED};
    pad->acquireResults = {DIERR_NOTACQUIRED};
    LogCapture log;
    EXPECT_EQ(input->Poll(kInputAll), DIERR_NOTACQUIRED);
    EXPECT_TRUE(log.Contains("DIApplication::Poll: DIERR_NOTACQUIRED"));
}

TEST_F(DIApplicationTest, SetAcquireRetriesALostDeviceABoundedNumberOfTimes)
{
    ScriptedDevice* keyboard = Install(input->keyboard, kInputKeyboard);
    ScriptedDevice* mouse = Install(input->mouse, kInputMouse);
    // Far more losses than the bound checked below, so an unbounded retry would show as up to 1000
    // calls.
    keyboard->acquireResults.assign(1000, DIERR_INPUTLOST);
    LogCapture log;
    EXPECT_EQ(DIApplication::SetAcquire(kInputAll, TRUE), DIERR_INPUTLOST);
    EXPECT_LE(keyboard->acquireCalls, 32);
    // Differs from Poll, which goes on to the remaining devices after a failure.
    EXPECT_EQ(mouse->acquireCalls, 0) << "a keyboard failure skips the devices after it";
    EXPECT_TRUE(log.Contains("DIApplication::SetAcquire: DIERR_INPUTLOST"));

    // Replaces what was left of the long queue: two losses, then the empty queue answers DI_OK, so
    // the third attempt succeeds.
    keyboard->acquireResults = {DIERR_INPUTLOST, DIERR_INPUTLOST};
    EXPECT_EQ(DIApplication::SetAcquire(kInputKeyboard, TRUE), DI_OK);
}

TEST_F(DIApplicationTest, SetAcquireKeepsQuietWhenAnotherApplicationHasPriority)
{
    ScriptedDevice* keyboard = Install(input->keyboard, kInputKeyboard);
    keyboard->acquireResults = {E_ACCESSDENIED};
    LogCapture log;
    EXPECT_EQ(DIApplication::SetAcquire(kInputAll, TRUE), E_ACCESSDENIED);
    EXPECT_FALSE(log.Contains("SetAcquire"));

    TearDown();
    EXPECT_EQ(DIApplication::SetAcquire(kInputAll, TRUE), E_FAIL) << "no input object";
    // Makes an object again, so that the fixture's closing TearDown finds the state it expects.
    SetUp();
}

TEST_F(DIApplicationTest, AnAxisThatRefusesARangeKeepsTheLastGoodOneOnAllAxes)
{
    ScriptedDevice* pad = Install(input->pad, kInputPad);
    pad->axes = 3;
    ASSERT_EQ(input->SetPadRange(-1000, 1000), DI_OK);
    EXPECT_EQ(pad->ranges.size(), 3u);

    pad->ranges.clear();
    // The second of three axes refuses, so the failure comes after one axis has already changed.
    pad->refusedAxis = DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(1);
    LogCapture log;
    EXPECT_EQ(input->SetPadRange(-5, 5), DIERR_INVALIDPARAM);
    // The log shows the COM name because DIERR_INVALIDPARAM and E_INVALIDARG are the same value.
    EXPECT_TRUE(log.Contains("DIApplication::SetPadRange: E_INVALIDARG"));
    EXPECT_EQ(input->padRangeMin, -1000);
    EXPECT_EQ(input->padRangeMax, 1000);
    // Axis 0 takes -5, axis 1 refuses and ends the pass, then axis 0 gets -1000 back. The third
    // axis is not set again in either pass, as it still has the old range.
    ASSERT_EQ(pad->ranges.size(), 2u) << "the first axis took the new range, then the stored one again";
    EXPECT_EQ(pad->ranges[0].lMin, -5);
    EXPECT_EQ(pad->ranges[1].lMin, -1000);
    EXPECT_EQ(pad->ranges[1].diph.dwHow, DIPH_BYID);
}

TEST_F(DIApplicationTest, NoPadAttachedIsSuccessWithThePadBitClear)
{
    LogCapture log;
    // A null GUID asks for whichever pad there is; finding none is a normal outcome, so keyboard
    // and mouse can go on being polled.
    EXPECT_EQ(input->SetPadDevice(window.Handle(), nullptr, DISCL_EXCLUSIVE | DISCL_FOREGROUND), S_OK);
    EXPECT_EQ(input->deviceFlags & kInputPad, 0u);
    EXPECT_EQ(input->pad, nullptr);
    EXPECT_TRUE(log.Contains("no devices."));
    // Setting a range needs a pad, so here its absence does count as a failure.
    EXPECT_EQ(input->SetPadRange(-1000, 1000), E_FAIL);
    EXPECT_EQ(input->Poll(kInputAll), S_OK);
}

TEST_F(DIApplicationTest, APadGuidThatIsNotAttachedFailsAndIsLogged)
{
    // Naming a certain pad makes its absence an error, unlike the null GUID above. The test leaves
    // the exact code open.
    const GUID missing = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    LogCapture log;
    EXPECT_TRUE(FAILED(input->SetPadDevice(window.Handle(), &missing, DISCL_EXCLUSIVE | DISCL_FOREGROUND)));
    EXPECT_TRUE(log.Contains("DIApplication::SetPadDevice: "));
    EXPECT_EQ(input->pad, nullptr);
}

// Controllers listed with the given joystick ids; records which were made.
class ScriptedDirectInput final : public ComObject<IDirectInput8A> {
public:
    explicit ScriptedDirectInput(std::vector<DWORD> ids) : m_ids(std::move(ids)) {}

    HRESULT CreateDevice(const GUID& instance, IDirectInputDevice8A** device, IUnknown*) override
    {
        auto* pad = new ScriptedDevice();
        // Data1 carries the index that EnumDevices put into the instance GUID, which links a
        // listed controller to its joystick id.
        pad->joystickId = m_ids[instance.Data1];
        created.push_back(pad->joystickId);
        *device = pad;
        return DI_OK;
    }
    HRESULT EnumDevices(DWORD, LPDIENUMDEVICESCALLBACKA callback, LPVOID context, DWORD) override
    {
        for (DWORD i = 0; i < m_ids.size(); ++i) {
            DIDEVICEINSTANCEA instance{};
            instance.guidInstance.Data1 = i;
            if (callback(&instance, context) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }

    std::vector<DWORD> created;

private:
    std::vector<DWORD> m_ids;
};

TEST_F(DIApplicationTest, WithoutAGuidTheLowestJoystickIdIsChosen)
{
    struct Case {
        std::vector<DWORD> ids;
        DWORD chosen;
        size_t devicesMade;
    };
    // For {3, 1} both are opened to compare ids and 1 wins. For {2, 0, 1} the search ends at 0,
    // the lowest id possible, so the third is not opened. Equal ids, {4, 4}, still open both and
    // settle on one of them.
    for (const Case& c : {Case{{3, 1}, 1, 2}, Case{{2, 0, 1}, 0, 2}, Case{{4, 4}, 4, 2}}) {
        auto* directInput = new ScriptedDirectInput(c.ids);
        // The slot's reference to the real interface is given back before the scripted one takes
        // its place.
        input->directInput->Release();
        input->directInput = directInput;
        ASSERT_EQ(input->SetPadDevice(window.Handle(), nullptr, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        // The header must state both sizes; object 0 with DIPH_DEVICE asks about the device as a
        // whole, not one of its axes.
        DIPROPDWORD id = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 0};
        input->pad->GetProperty(DIPROP_JOYSTICKID, &id.diph);
        EXPECT_EQ(id.dwData, c.chosen);
        EXPECT_EQ(directInput->created.size(), c.devicesMade) << "id 0 ends the search";
        EXPECT_EQ(input->deviceFlags & kInputPad, kInputPad);
    }
}

TEST_F(DIApplicationTest, AVirtualPadIsOpenedAndReadInTheRangeOfMinusToPlusThousand)
{
    platform::VirtualPad virtualPad;
    ASSERT_TRUE(virtualPad.IsAttached());
    LogCapture log;
    ASSERT_EQ(input->SetPadDevice(window.Handle(), nullptr, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    EXPECT_EQ(input->deviceFlags & kInputPad, kInputPad);
    EXPECT_EQ(input->padRangeMin, -1000);
    EXPECT_EQ(input->padRangeMax, 1000);
    EXPECT_TRUE(log.Contains("Device Type: game pad (0x15, sub:0x02)"));
    EXPECT_TRUE(log.Contains("Axes: 6"));

    input->Poll(kInputAll);
    EXPECT_EQ(input->padState.lX, 0);
    // At rest a trigger reads 0, the middle of the range, and fully pressed it reaches 1000 on lRz
    // further down.
    EXPECT_EQ(input->padState.lZ, 0) << "a trigger at rest";
    // A centred hat reads as all ones. Directions are in hundredths of a degree clockwise from up,
    // so right is 9000.
    EXPECT_EQ(input->padState.rgdwPOV[0], 0xFFFFFFFFu);

    virtualPad.SetButton(platform::VirtualPad::A, true);
    virtualPad.SetButton(platform::VirtualPad::Start, true);
    virtualPad.SetButton(platform::VirtualPad::DpadRight, true);
    // The raw ends are uneven, 32767 and -32768, yet both must land exactly on the ends of the
    // range, 1000 and -1000.
    virtualPad.SetAxis(platform::VirtualPad::LeftX, 32767);
    virtualPad.SetAxis(platform::VirtualPad::LeftY, -32768);
    virtualPad.SetAxis(platform::VirtualPad::TriggerRight, 32767);
    input->Poll(kInputAll);
    EXPECT_TRUE(Pressed(input->padState.rgbButtons[0], input->previousPadState.rgbButtons[0]));
    EXPECT_TRUE(Held(input->padState.rgbButtons[9]));
    EXPECT_EQ(input->padState.rgdwPOV[0], 9000u);
    EXPECT_EQ(input->padState.lX, 1000);
    EXPECT_EQ(input->padState.lY, -1000);
    EXPECT_EQ(input->padState.lRz, 1000);

    DIDEVICEINSTANCEA info{};
    // DirectInput reads dwSize to tell which version of the structure it may fill, so it is set
    // before the call.
    info.dwSize = sizeof info;
    ASSERT_EQ(input->pad->GetDeviceInfo(&info), DI_OK);
    // The stored GUID opens the same pad again, in place of the first.
    ASSERT_EQ(input->SetPadDevice(window.Handle(), &info.guidInstance, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    // The virtual button was not let go, so a newly opened device has to report it as held at
    // once.
    input->Poll(kInputAll);
    EXPECT_TRUE(Held(input->padState.rgbButtons[0]));

    // The pad's key map is stored under the text of its instance GUID.
    TempFolder folder;
    // Sends registry access to a file in the temporary folder, so the test leaves the user's own
    // settings alone.
    ASSERT_TRUE(RegistryUseFile(folder.File("registry.txt")));
    BYTE table[kActionCount * 4] = {};
    // An entry takes four bytes, so action 4 starts at byte 16; the low byte comes first and the
    // other three stay zero.
    table[4 * 4] = 7; // action 4 on button 7
    ASSERT_EQ(RegWriteValue("custom", GuidToText(info.guidInstance).c_str(), REG_BINARY, table, sizeof table), 1);
    // Drops a map loaded earlier, so that the lookup has to go to the table just written.
    g_PadBindings = kDefaultPadBindings;
    EXPECT_EQ(GetPadBinding(4), 7);
    RegistryUseFile("");
    // The bindings are global and would otherwise carry the test's map into later tests.
    g_PadBindings = kDefaultPadBindings;

    // Unplugged: the pad reads released, quietly.
    LogCapture afterUnplug;
    virtualPad.Unplug();
    // The error is returned to the caller and the state is cleared as well. Button A was held
    // until now and not released on the virtual pad, so reading it as up shows the clearing at
    // work.
    EXPECT_EQ(input->Poll(kInputAll), DIERR_UNPLUGGED);
    EXPECT_FALSE(Held(input->padState.rgbButtons[0]));
    EXPECT_FALSE(afterUnplug.Contains("DIApplication::Poll"));
}

} // namespace
