#include "platform/qt/WindowInput.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/dinput/InputFeed.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Messages.h"
#include "tests/support/platform/TestWindow.h"

namespace {

// A key held down repeats its press alone, as on Windows, though Qt puts a
// release before each repeat: the key does not go up in between, for the
// window nor for GetKeyState, until it really is released. A repeat's
// release that came unflagged goes out as one, but the press at its time is
// still a repeat.
TEST(WindowInputTest, AHeldKeyRepeatsItsPressAlone)
{
    TestWindow window;
    const platform::qt::WindowsKey enter{VK_RETURN, 0x1C, false};
    const struct {
        bool pressed;
        bool autoRepeat;
        uint64_t time;
    } events[] = {{true, false, 100}, {false, true, 600}, {true, true, 600},
                  {false, false, 630}, {true, false, 630}, {false, false, 900}};
    for (const auto& event : events)
        platform::qt::PostKey(window.Handle(), enter, event.pressed, event.autoRepeat, event.time);

    struct Taken {
        UINT message;
        bool repeat;
        bool held; // Enter, after the message
        bool operator==(const Taken&) const = default;
    };
    std::vector<Taken> taken;
    MSG message;
    while (PeekMessageA(&message, window.Handle(), 0, 0, PM_REMOVE))
        taken.push_back({message.message, (message.lParam & 0x40000000) != 0 && message.message == WM_KEYDOWN,
                         (GetKeyState(VK_RETURN) & 0x8000) != 0});
    EXPECT_EQ(taken, (std::vector<Taken>{{WM_KEYDOWN, false, true},
                                         {WM_KEYDOWN, true, true},
                                         {WM_KEYUP, false, false},
                                         {WM_KEYDOWN, true, true},
                                         {WM_KEYUP, false, false}}));
    platform::FeedInputMessage(WM_KILLFOCUS, 0, 0);
}

} // namespace
