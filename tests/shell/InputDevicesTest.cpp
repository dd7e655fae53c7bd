/*
 * Opens the input devices with and without a virtual pad attached and checks which device flags
 * result. The pad's stored GUID comes from a registry file in a temporary folder, and
 * g_DIApplication exists between OpenInputDevices and CloseInputDevices.
 */
#include <gtest/gtest.h>

#include "engine/input/DIApplication.h"
#include "engine/system/Registry.h"
#include "platform/dinput/VirtualPad.h"
#include "shell/InputDevices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/platform/TempFolder.h"
#include "tests/support/platform/TestWindow.h"

namespace {

class InputDevicesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(RegistryUseFile(m_folder.File("registry.txt"))); }
    void TearDown() override
    {
        // Also runs after a test that has closed the devices itself, so closing twice must do no
        // harm. The test window is still alive here, as members are destroyed after TearDown.
        CloseInputDevices();
        RegistryUseFile("");
    }

    TempFolder m_folder;
    TestWindow m_window;
};

TEST_F(InputDevicesTest, AStoredPadThatIsGoneGivesWayToTheFirstAttachedOne)
{
    const GUID gone = {0xDEAD, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    ASSERT_EQ(RegWriteValue("custom", "PadGUID", REG_BINARY, &gone, sizeof gone), 1);
    platform::VirtualPad pad;
    ASSERT_TRUE(pad.IsAttached());
    // The capture starts before the devices are opened, since the messages checked below are
    // written during opening.
    LogCapture log;

    OpenInputDevices(nullptr, m_window.Handle());
    ASSERT_NE(g_DIApplication, nullptr);
    EXPECT_EQ(g_DIApplication->deviceFlags, kInputAll);
    EXPECT_TRUE(log.Contains("DIApplication::SetPadDevice: "));
    EXPECT_TRUE(log.Contains("Device Name: "));

    pad.SetButton(platform::VirtualPad::X, true);
    PollInputDevices(kInputAll);
    EXPECT_EQ(g_DIApplication->padState.rgbButtons[2], 0x80);

    CloseInputDevices();
    EXPECT_EQ(g_DIApplication, nullptr);
    PollInputDevices(kInputAll); // no input object: nothing to do
}

TEST_F(InputDevicesTest, WithoutAnyPadTheKeyboardAndMouseStillOpen)
{
    OpenInputDevices(nullptr, m_window.Handle());
    ASSERT_NE(g_DIApplication, nullptr);
    // No pad object is made in this test, so the pad's flag is missing while the other two devices
    // still open.
    EXPECT_EQ(g_DIApplication->deviceFlags, kInputKeyboard | kInputMouse);
}

} // namespace
