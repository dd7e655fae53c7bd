#include "shell/Cursor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/system/Registry.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Pointer.h"
#include "platform/win32/Registry.h"
#include "shell/FrameTick.h"
#include "shell/MainWindow.h"
#include "shell/UnderCursor.h"
#include "shell/menus/SystemMenuMode.h"
#include "core/Settings.h"
#include "tests/support/D3DApplicationFixture.h"
#include "tests/support/FakeServices.h"

namespace {

LRESULT PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// Cell k of the test picture: an 8 x 8 opaque square of its own colour at
// the cell's top-left corner, the rest transparent.
D3DCOLOR CellColour(int kind) { return kind == 2 ? 0xFFFF0000 : 0xFF0000FF; }

class CursorTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        ResetFrameGlobals();
        std::filesystem::create_directories(m_folders.Program("bmp"));
        WritePicture("bmp/cursor.png", 320, 32, [](int x, int y) -> D3DCOLOR {
            return x % 32 < 8 && y < 8 ? CellColour(x / 32) : 0;
        });
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = PlainProcedure;
        windowClass.lpszClassName = "CursorTest";
        RegisterClassExA(&windowClass);
        // The client area matches the 320 x 240 back buffer.
        g_MainWindow = CreateWindowExA(0, "CursorTest", "", WS_VISIBLE, 100, 100, 320, 240, nullptr, nullptr,
                                       nullptr, nullptr);
        g_ShownCursorKind = 4;
    }
    void TearDown() override
    {
        ReleaseCursorPictures();
        ReleaseUnderCursor();
        g_CursorKind = 0;
        DestroyWindow(g_MainWindow);
        g_MainWindow = nullptr;
        UnregisterClassA("CursorTest", nullptr);
        ResetFrameGlobals();
        D3DApplicationFixture::TearDown();
    }

    platform::RgbaImage DrawFrame()
    {
        Device()->BeginScene();
        Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        DrawSoftwareCursor();
        Device()->EndScene();
        return CaptureBackBuffer();
    }
};

TEST_F(CursorTest, TheKindsCellIsDrawnWithItsHotSpotAtThePointer)
{
    g_CursorKind = 2; // hot spot (12, 1)
    ASSERT_TRUE(UpdateCursor());
    EXPECT_EQ(g_ShownCursorKind, 2);
    SetCursorPos(100 + 50, 100 + 60);
    platform::RgbaImage frame = DrawFrame();
    EXPECT_EQ(PixelAt(frame, 50 - 12, 60 - 1), CellColour(2));
    EXPECT_EQ(PixelAt(frame, 50 - 12 + 7, 60 - 1 + 7), CellColour(2));
    EXPECT_EQ(PixelAt(frame, 50 - 12 + 8, 60 - 1), 0xFF000000u); // transparent beyond the square

    g_CursorKind = 7;
    ASSERT_TRUE(UpdateCursor());
    frame = DrawFrame();
    EXPECT_EQ(PixelAt(frame, 50 - 16, 60 - 16), CellColour(7));

    // No cursor over a Windows dialog.
    g_DialogMode = 1;
    frame = DrawFrame();
    EXPECT_EQ(PixelAt(frame, 50 - 16, 60 - 16), 0xFF000000u);
}

// Mode 0's dimmed copy of the game's frame is the game's picture: the
// pointer drawn over that frame is left out (the live one is drawn over the
// menus), so no second, stale pointer stays under them.
TEST_F(CursorTest, TheDimmedCopyOfTheFrameLeavesThePointerOut)
{
    g_ScreenWidth = 320;
    g_ScreenHeight = 240;
    g_CursorKind = 2; // hot spot (12, 1)
    ASSERT_TRUE(UpdateCursor());
    SetCursorPos(100 + 50, 100 + 60);
    Device()->BeginScene();
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    DrawSoftwareCursor();
    Device()->EndScene();
    ASSERT_EQ(PixelAt(CaptureBackBuffer(), 50 - 12, 60 - 1), CellColour(2)) << "the frame shows the pointer";

    EnterSystemMenuMode();
    Device()->BeginScene();
    DrawSystemMode();
    Device()->EndScene();
    const platform::RgbaImage dimmed = CaptureBackBuffer();
    LeaveSystemMenuMode();
    for (const POINT at : {POINT{50 - 12, 60 - 1}, POINT{50 - 12 + 7, 60 - 1 + 7}, POINT{5, 5}}) {
        const D3DCOLOR pixel = PixelAt(dimmed, at.x, at.y);
        const int green = (pixel >> 8) & 0xFF;
        EXPECT_NEAR(green, 0x80, 2) << "white at half brightness at " << at.x << ", " << at.y;
        EXPECT_EQ(pixel & 0xFF, static_cast<D3DCOLOR>(green)) << at.x << ", " << at.y;
    }
}

TEST_F(CursorTest, AMissingPictureShowsNoCursorWithoutAnError)
{
    std::remove(m_folders.Program("bmp/cursor.png").c_str());
    g_CursorKind = 1;
    EXPECT_TRUE(UpdateCursor());
    SetCursorPos(150, 150);
    EXPECT_EQ(PixelAt(DrawFrame(), 49, 49), 0xFF000000u);
}

TEST(CursorMoveTest, EachStepCoversAShareOfTheWayAndStopsAtTheTarget)
{
    const int target[2] = {100, 50};
    double position[2] = {0, 0};
    int steps = 0;
    while (StepTowards(position, target, 4) && steps < 100)
        ++steps;
    EXPECT_EQ(position[0], 100);
    EXPECT_EQ(position[1], 50);
    EXPECT_GT(steps, 3);
    EXPECT_LT(steps, 40);

    // The first step from the far side: (4 + 100 - 1) / 4.
    double start[2] = {0, 0};
    StepTowards(start, target, 4);
    EXPECT_DOUBLE_EQ(start[0], 103.0 / 4);

    // A speed of 0 (a damaged setting) moves like a speed of 1.
    double quick[2] = {0, 0};
    StepTowards(quick, target, 0);
    EXPECT_DOUBLE_EQ(quick[0], 100);
}

TEST(CursorMoveTest, AStoredSpeedOfZeroIsReadAsOne)
{
    TempFolder folder;
    ASSERT_TRUE(RegistryUseFile(folder.File("registry.txt")));
    RegWriteDword("main", "CursorSpeed", 0);
    ReadStartupSettings();
    EXPECT_EQ(g_CursorSpeed, 1);
    RegistryUseFile("");
    ResetSettingsToDefaults();
}

} // namespace
