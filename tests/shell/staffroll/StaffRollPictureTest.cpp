// Staff-roll pictures need a device to load; these run on the headless one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/files/LittleEndian.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/system/Registry.h"
#include "core/GameMode.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"
#include "shell/staffroll/StaffRoll.h"
#include "tests/support/D3DApplicationFixture.h"
#include "tests/support/FakeServices.h"

namespace {

StaffRollRecord Record(int32_t code, int32_t number, const char* text = "")
{
    StaffRollRecord record;
    record.code = code;
    record.number = number;
    record.align = 'C';
    record.text = text;
    return record;
}

using StaffRollPictureTest = D3DApplicationFixture;

// A fixed picture that no closing record names leaves with the roll; a
// named one at its closing record, with that fade-out.
TEST_F(StaffRollPictureTest, FixedPicturesCloseAtTheirRecordOrWithTheRoll)
{
    g_ScreenScale = 1.0;
    g_ScreenRect = {0, 0, 800, 600};
    std::filesystem::create_directories(m_folders.Program("bmp"));
    WritePicture("bmp/open.png", 16, 8, [](int, int) { return 0xFFFFFFFFu; });
    WritePicture("bmp/closed.png", 16, 8, [](int, int) { return 0xFF00FF00u; });
    CStaffRoll roll;
    roll.Layout({Record(1, 1000), Record(23, 200, "open"), Record(25, 300, "closed"), Record(100, 50),
                 Record(26, 400, "closed"), Record(100, 50), Record(101, 0), Record(21, 0, "missing")});
    ASSERT_EQ(roll.pendingVisuals.size(), 2u);
    const StaffVisual& open = roll.pendingVisuals.front();
    const StaffVisual& closed = roll.pendingVisuals.back();
    EXPECT_DOUBLE_EQ(roll.endTime, 1000.0);
    EXPECT_DOUBLE_EQ(open.end, 1000.0);
    EXPECT_DOUBLE_EQ(open.fadeIn, 200.0);
    EXPECT_DOUBLE_EQ(closed.end, 500.0);
    EXPECT_DOUBLE_EQ(closed.fadeOut, 400.0);
    EXPECT_EQ(closed.x, 800 - 16) << "at the right edge";
    EXPECT_EQ(open.x, (800 - 16) / 2);
    EXPECT_TRUE(LogHas("staffroll visual load error(missing)"));
}

// The roll's faded last frame stays as the picture under what follows. The
// back buffer still holds the previous frame with what was drawn over it
// (the pointer), so the roll draws itself again before the capture.
TEST_F(StaffRollPictureTest, TheKeptLastFrameIsTheRollsOwnPicture)
{
    g_ScreenScale = 1.0;
    g_ScreenRect = {0, 0, 800, 600};
    g_GameMode = MODE_TITLE;
    RegRemoveValue("main", "StaffSkip");
    CallLog calls;
    FakeScriptServices services(calls);
    platform::RgbaImage captured;
    services.onCapture = [&] { captured = CaptureBackBuffer(); };
    _BeginStaffroll("SSRNone", true);
    UpdateStaffRoll(1.0);
    DrawStaffRoll();
    for (int i = 0; i < 3; ++i)
        UpdateStaffRoll(1.0);
    const RECT pointer = {100, 100, 116, 116};
    D3D_ColorFillRect(&pointer, 0xFFFF0000);
    UpdateStaffRoll(1.0);
    ASSERT_EQ(calls, (CallLog{"CaptureLayer"}));
    EXPECT_EQ(PixelAt(captured, 108, 108) & 0xFFFFFF, 0u) << "the black roll, faded out, without the pointer";
    EXPECT_EQ(g_GameMode, MODE_TITLE);
    g_GameMode = MODE_NONE;
    g_StaffSkip = 0;
    RegRemoveValue("main", "StaffSkip");
}

} // namespace
