/*
 * Checks that the window's style, menu and place, the Direct3D present parameters and the stored
 * settings agree in windowed and full screen mode. Choices go in through g_Windowed and the
 * registry file, and results are read back from the window and from g_D3DApplication. The tests
 * that toggle and then look at the window first load the settings, reset the device once and apply
 * the style, so the toggle starts from a settled windowed state.
 */
#include "shell/DisplayMode.h"

#include <gtest/gtest.h>

#include "engine/gfx/D3DApplication.h"
#include "engine/input/DIApplication.h"
#include "engine/system/Registry.h"
#include "platform/win32/Menus.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Registry.h"
#include "shell/FrameTick.h"
#include "shell/MainWindow.h"
#include "core/Settings.h"
#include "tests/support/D3DApplicationFixture.h"
#include "tests/support/FakeServices.h"

namespace {

// The main window over a headless device, with the registry in a folder of
// its own.
class DisplayModeTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        // The registry is pointed at the test's own file before any setting is written, so the
        // values a test stores stay out of the other tests.
        ASSERT_TRUE(RegistryUseFile(m_folders.root.File("registry.txt")));
        ResetSettingsToDefaults();
        ResetFrameGlobals();
        g_ScreenWidth = 320;
        g_ScreenHeight = 240;
        g_MainWindow = CreateMainWindow(nullptr);
        ASSERT_NE(g_MainWindow, nullptr);
        g_D3DApplication->SetAdapter(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL);
        g_Windowed = 1;
    }
    void TearDown() override
    {
        // The global is cleared before the window is destroyed, so code that runs on the messages
        // of the destruction no longer finds the dying window through g_MainWindow.
        HWND window = g_MainWindow;
        g_MainWindow = nullptr;
        DestroyWindow(window);
        DestroyMenu(g_MainMenu);
        g_MainMenu = nullptr;
        g_Windowed = 1;
        RegistryUseFile("");
        ResetSettingsToDefaults();
        ResetFrameGlobals();
        D3DApplicationFixture::TearDown();
    }

    DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtrA(g_MainWindow, GWL_STYLE)); }
    const D3DPRESENT_PARAMETERS& Parameters() const { return g_D3DApplication->m_presentParameters; }
};

TEST_F(DisplayModeTest, StylesMenuAndPlaceFollowTheDisplayMode)
{
    // The rectangle is 320 x 240. Its left edge of 5000 is pulled back to 1920 - 320 = 1600, where
    // the right edge meets that of the 1920 pixel wide desktop, and its top of -20 becomes 0. The
    // width is kept.
    RECT stored{5000, -20, 5320, 220}; // off the screen: kept on it
    RegWriteValue("main", "WindowRect", REG_BINARY, &stored, sizeof stored);
    ApplyWindowStyle();
    // Visible and minimized are states rather than part of the chosen style, so they are masked
    // out and visibility is checked on its own. The full screen check below masks out the
    // minimized bit alone, so there the visible bit must be set.
    EXPECT_EQ(Style() & ~(WS_VISIBLE | WS_MINIMIZE), 0x00CA0000u);
    EXPECT_TRUE(IsWindowVisible(g_MainWindow));
    EXPECT_EQ(GetMenu(g_MainWindow), g_MainMenu);
    RECT rect{};
    GetWindowRect(g_MainWindow, &rect);
    EXPECT_EQ(rect.left, 1920 - 320);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right - rect.left, 320);
    EXPECT_FALSE(GetWindowLongPtrA(g_MainWindow, GWL_EXSTYLE) & WS_EX_TOPMOST);

    g_Windowed = 0;
    ApplyWindowStyle();
    EXPECT_EQ(Style() & ~WS_MINIMIZE, 0x90080000u);
    EXPECT_EQ(GetMenu(g_MainWindow), nullptr);
    GetWindowRect(g_MainWindow, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_TRUE(GetWindowLongPtrA(g_MainWindow, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(DisplayModeTest, PresentSettingsFollowTheStoredChoices)
{
    struct Case {
        const char* name;
        int windowed, vsync, fullcolor;
        UINT interval;
        D3DFORMAT backBuffer;
    };
    const Case cases[] = {
        {"windowed, vsync on: still immediate", 1, 1, 1, D3DPRESENT_INTERVAL_IMMEDIATE, D3DFMT_X8R8G8B8},
        {"full screen, vsync on: synchronised", 0, 1, 1, D3DPRESENT_INTERVAL_DEFAULT, D3DFMT_X8R8G8B8},
        {"full screen, vsync off", 0, 0, 1, D3DPRESENT_INTERVAL_IMMEDIATE, D3DFMT_X8R8G8B8},
        {"full screen, 16-bit colour", 0, 0, 0, D3DPRESENT_INTERVAL_IMMEDIATE, D3DFMT_R5G6B5},
        {"windowed takes the desktop's format", 1, 0, 0, D3DPRESENT_INTERVAL_IMMEDIATE, D3DFMT_X8R8G8B8},
    };
    // With this flag set, Direct3D makes the depth buffer itself and AutoDepthStencilFormat
    // counts, which is why each case checks that format too.
    g_D3DApplication->m_presentParameters.EnableAutoDepthStencil = TRUE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_Windowed = c.windowed;
        // The choices are written before every call because SetupPresentParameters has to pick up
        // the stored values anew each time; a value kept from an earlier case would fail the next
        // one.
        RegWriteDword("main", "Vsync", c.vsync);
        RegWriteDword("main", "Fullcolor", c.fullcolor);
        SetupPresentParameters();
        EXPECT_EQ(Parameters().Windowed, c.windowed);
        EXPECT_EQ(Parameters().PresentationInterval, c.interval);
        EXPECT_EQ(Parameters().BackBufferFormat, c.backBuffer);
        EXPECT_EQ(Parameters().AutoDepthStencilFormat, D3DFMT_D32);
        if (c.windowed) {
            // Direct3D 9 demands a refresh rate of 0 for a windowed device, so a rate left over
            // from a full screen case must be cleared.
            EXPECT_EQ(Parameters().FullScreen_RefreshRateInHz, 0u);
        }
    }
    // A stored depth format the device refuses falls back to the first it takes.
    RegWriteDword("main", "DepthFormat", 0x12345);
    SetupPresentParameters();
    EXPECT_EQ(Parameters().AutoDepthStencilFormat, D3DFMT_D32);
    // A stored format that the device takes wins over the fallback, so D16 is used although D32
    // was the choice a moment ago.
    RegWriteDword("main", "DepthFormat", D3DFMT_D16);
    SetupPresentParameters();
    EXPECT_EQ(Parameters().AutoDepthStencilFormat, D3DFMT_D16);
}

TEST_F(DisplayModeTest, ToggleSwitchesAndResetsTheDevice)
{
    LoadDisplaySettings();
    ASSERT_EQ(g_D3DApplication->Reset(nullptr), D3D_OK);
    ApplyWindowStyle();
    ToggleFullscreen();
    EXPECT_TRUE(IsFullscreen());
    EXPECT_FALSE(Parameters().Windowed);
    // The toggle has already reset the device by the time it returns; a request still set here
    // would make the next frame reset it a second time.
    EXPECT_EQ(g_DeviceResetRequest, 0);
    EXPECT_EQ(GetMenu(g_MainWindow), nullptr);
    ToggleFullscreen();
    EXPECT_FALSE(IsFullscreen());
    EXPECT_EQ(GetMenu(g_MainWindow), g_MainMenu);
}

// The player's move of the window is kept as it leaves for full screen: the
// way back, and the next start (which may end in full screen, storing
// nothing), find the window where the player left it.
TEST_F(DisplayModeTest, AWindowMovedByThePlayerComesBackWhereItWasLeft)
{
    LoadDisplaySettings();
    ASSERT_EQ(g_D3DApplication->Reset(nullptr), D3D_OK);
    ApplyWindowStyle();
    // This moves the window without telling the settings, so the new place can reach the registry
    // no earlier than the toggle.
    SetWindowPos(g_MainWindow, nullptr, 300, 200, 320, 240, SWP_NOZORDER); // dragged by the player
    ToggleFullscreen();
    ASSERT_TRUE(IsFullscreen());
    RECT stored{};
    DWORD read = 0;
    EXPECT_TRUE(RegReadValue("main", "WindowRect", &stored, sizeof stored, &read));
    EXPECT_EQ(read, sizeof stored);
    EXPECT_EQ(stored.left, 300);
    EXPECT_EQ(stored.top, 200);
    // The window is full screen at this point and no longer stands at 300, 200, so the answer has
    // to come from the stored rectangle.
    EXPECT_EQ(WindowedPlacement().left, 300) << "the next start";
    EXPECT_EQ(WindowedPlacement().top, 200);
    ToggleFullscreen();
    RECT rect{};
    GetWindowRect(g_MainWindow, &rect);
    EXPECT_EQ(rect.left, 300) << "back from full screen";
    EXPECT_EQ(rect.top, 200);
}

TEST_F(DisplayModeTest, ARefusedToggleStaysWindowedWithoutRetrying)
{
    LoadDisplaySettings();
    ASSERT_EQ(g_D3DApplication->Reset(nullptr), D3D_OK);
    ApplyWindowStyle();
    // Direct3D 9 refuses to reset while a texture in the default pool is still alive. The toggle
    // therefore fails after it has begun and has to put the mode, the parameters and the menu
    // back.
    IDirect3DTexture9* stray = nullptr; // a target no list knows keeps the device from resetting
    ASSERT_EQ(Device()->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &stray, nullptr),
              D3D_OK);
    ToggleFullscreen();
    EXPECT_FALSE(IsFullscreen());
    EXPECT_TRUE(Parameters().Windowed);
    EXPECT_EQ(g_DeviceResetRequest, 0) << "the frame tick would retry the reset every frame";
    EXPECT_EQ(GetMenu(g_MainWindow), g_MainMenu);
    // A failed reset leaves a device unusable until a later one succeeds. An OK here means the
    // device was brought back in its windowed form even though the stray texture still exists.
    EXPECT_EQ(D3D_TestCooperativeLevel(), D3D_OK);
    // Released after the checks, since letting go earlier would let the reset succeed, and before
    // TearDown takes the device away.
    stray->Release();
}

TEST_F(DisplayModeTest, TheKeysThatToggledCountAsHeld)
{
    DIApplication input{};
    DIApplication* saved = g_DIApplication;
    // A local input object stands in for the real one, so the toggle's poll can be counted. The
    // old pointer is put back before the local goes out of scope.
    g_DIApplication = &input;
    const auto polls = input.pollCount;
    ToggleFullscreen();
    EXPECT_GT(input.pollCount, polls) << "Alt+Enter's Enter would reach the game as a new press";
    g_DIApplication = saved;
}

} // namespace
