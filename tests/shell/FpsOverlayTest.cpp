/*
 * Checks the text of the frame rate line and how it looks on the screen. FormatFpsText is tested
 * on its own, while DrawFpsOverlay draws into a cleared back buffer whose pixels are then sorted
 * by colour. Drawing needs GDI+ started and g_ScreenRect set, and g_ShowFps decides whether
 * anything appears.
 */
#include "shell/FpsOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/gfx/D3DFont.h"
#include "engine/gfx/Gdiplus.h"
#include "shell/DisplayMode.h"
#include "shell/MainWindow.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

class FpsOverlayTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        ResetSettingsToDefaults();
        g_Windowed = 1;
    }
    void TearDown() override
    {
        g_ShowFps = 0;
        g_ScreenRect = RECT{};
        // The fonts go before GDI+ is shut down and before the base class takes the device away,
        // since they must not outlive what they were made with.
        ReleaseFpsFonts();
        ReleaseAllFonts();
        ShutdownGdiplus();
        D3DApplicationFixture::TearDown();
    }
};

TEST_F(FpsOverlayTest, TheLineNamesTheRateTheModeAndTheFormats)
{
    // Periods under a second count as one second.
    EXPECT_EQ(FormatFpsText(90, 1.5), "FPS=60.00\r\n800x600(Win:60Hz)\r\nA8R8G8B8(D24S8)");
    // Dividing by the real period would give 45 / 0.5 = 90; with the period raised to 1 second the
    // line shows 45.00. Ten characters cover the number and the carriage return after it, so extra
    // digits would fail.
    EXPECT_EQ(FormatFpsText(45, 0.5).substr(0, 10), "FPS=45.00\r");
    g_Windowed = 0;
    EXPECT_NE(FormatFpsText(1, 1.0).find("(Full:"), std::string::npos);
}

TEST_F(FpsOverlayTest, DrawnInGreenOnlyWhileSwitchedOn)
{
    ASSERT_TRUE(InitGdiplus());
    g_ScreenRect = RECT{0, 0, 320, 240};
    // Counts pure green pixels in the top left 200 x 60 area. The overlay is called whether it is
    // on or off, so the count of 0 proves that the switch is tested inside DrawFpsOverlay.
    auto greenPixels = [this] {
        Device()->BeginScene();
        Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF404040, 1.0f, 0);
        DrawFpsOverlay(60, 1.0);
        Device()->EndScene();
        const platform::RgbaImage frame = CaptureBackBuffer();
        int count = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x)
                count += PixelAt(frame, x, y) == 0xFF00FF00 ? 1 : 0;
        return count;
    };
    EXPECT_EQ(greenPixels(), 0);
    g_ShowFps = 1;
    EXPECT_GT(greenPixels(), 20);
}

// The black line is the shadow of the green one: the same text two pixels
// down and right, not a copy of another size sticking out beside it.
TEST_F(FpsOverlayTest, TheShadowLiesTwoPixelsUnderTheLine)
{
    ASSERT_TRUE(InitGdiplus());
    g_ScreenRect = RECT{0, 0, 320, 240};
    g_ShowFps = 1;
    Device()->BeginScene();
    // Mid grey fits neither colour test below: its red of 0x80 is too high for green and for black
    // alike, so the background is never counted.
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0);
    DrawFpsOverlay(60, 1.0);
    Device()->EndScene();
    const platform::RgbaImage frame = CaptureBackBuffer();
    struct Box {
        // Starting at -1 marks a colour that was not found, which the assertion on green.right
        // relies on.
        int right = -1, bottom = -1;
        void Add(int x, int y)
        {
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    } green, black;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const D3DCOLOR pixel = PixelAt(frame, x, y);
            const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            if (g > 0xC0 && r < 0x40 && b < 0x40)
                green.Add(x, y);
            else if (r < 0x20 && g < 0x20 && b < 0x20)
                black.Add(x, y);
        }
    ASSERT_GE(green.right, 0);
    // With the green text ending at column 100, the shadow may end anywhere from 99 to 105.
    // Blended edge pixels miss the colour limits, so an exact 102 cannot be asked for.
    EXPECT_NEAR(black.right, green.right + 2, 3); // the last glyph's soft edge
    EXPECT_NEAR(black.bottom, green.bottom + 2, 3);
}

} // namespace
