#include "platform/qt/WindowInput.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/dinput/InputFeed.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Messages.h"
#include "tests/support/platform/TestWindow.h"

namespace {

// A key held down repeats its press alone, as on Windows, though Qt puts a
// release before each repeat: the key does not go up in between, for the
// window nor for GetKeyState, until it really is released.
TEST(WindowInputTest, AHeldKeyRepeatsItsPressAlone)
{
    TestWindow window;
    const platform::qt::WindowsKey enter{VK_RETURN, 0x1C, false};
    platform::qt::PostKey(window.Handle(), enter, true, false);
    platform::qt::PostKey(window.Handle(), enter, false, true);
    platform::qt::PostKey(window.Handle(), enter, true, true);
    platform::qt::PostKey(window.Handle(), enter, false, false);

    std::vector<std::pair<UINT, bool>> taken; // the message, and Enter held after it
    MSG message;
    while (PeekMessageA(&message, window.Handle(), 0, 0, PM_REMOVE))
        taken.emplace_back(message.message, (GetKeyState(VK_RETURN) & 0x8000) != 0);
    EXPECT_EQ(taken, (std::vector<std::pair<UINT, bool>>{{WM_KEYDOWN, true}, {WM_KEYDOWN, true}, {WM_KEYUP, false}}));
    platform::FeedInputMessage(WM_KILLFOCUS, 0, 0);
}

} // namespace
