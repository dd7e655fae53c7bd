// The sample game's title screen drawn headless at a fixed time, after its
// logo's tracks have run out, against its golden image.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/ScreenLayout.h"
#include "core/GameMode.h"
#include "core/TitleFlags.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gui/GuiBalloon.h"
#include "shell/title/TitleDraw.h"
#include "shell/title/TitleMode.h"
#include "shell/title/TitleScreen.h"
#include "shell/title/TitleScriptFunctions.h"
#include "tests/support/D3DApplicationFixture.h"
#include "tests/support/FakeServices.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

namespace fs = std::filesystem;

class SampleTitleGoldenTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        const fs::path sample = TAMARO_SAMPLE_SOURCE;
        fs::create_directories(m_folders.Program("bmp/title"));
        fs::create_directories(m_folders.Program("data"));
        for (const char* picture : {"bg", "logo", "button"})
            fs::copy_file(sample / "archives/bmp.pak/bmp/title" / (std::string(picture) + ".png"),
                          m_folders.Program("bmp/title/" + std::string(picture) + ".png"));
        for (const char* data : {"tiMain", "tiMainT"})
            fs::copy_file(sample / "program/data" / (std::string(data) + ".dat"),
                          m_folders.Program("data/" + std::string(data) + ".dat"));
        // The 800 x 600 layout on the fixture's 320 x 240 back buffer.
        g_ScreenScale = 0.4;
        g_ScreenRect = {0, 0, 320, 240};
    }
    void TearDown() override
    {
        ReleaseTitle();
        g_ScreenScale = 1.0;
        g_ScreenRect = {0, 0, 800, 600};
        g_GameMode = MODE_NONE;
        D3DApplicationFixture::TearDown();
    }

    CallLog calls;
    FakeScriptServices scripts{calls};
};

TEST_F(SampleTitleGoldenTest, TitleAfterTwoSeconds)
{
    InitTitle();
    BeginAddTitleItem();
    _AddTitleItem("tiMain", -1, "tiMainT");
    EndAddTitleItem();
    ASSERT_EQ(g_Title->items.size(), 6u);
    _ExecTitle();
    UpdateTitle(2.0);
    g_Title->hoverItem = 3; // the load button under the pointer, at full highlight
    g_Title->hoverTime = 0.0;
    Device()->BeginScene();
    DrawTitle();
    Device()->EndScene();
    EXPECT_TRUE(MatchesGolden(CaptureBackBuffer(), "sample_title"));
}

// The title's captures (leaving it, launching an item's script, a mode
// left during its update) keep the title as it is now: the back buffer
// still holds the last frame with the pointer drawn over it, so the title
// draws itself again first.
TEST_F(SampleTitleGoldenTest, ItsCapturesAreTheTitleDrawnAfresh)
{
    struct Case {
        const char* name;
        void (*leave)();
    };
    const Case cases[] = {
        {"leaving", [] { ExitTitle(); }},
        {"launching the start item", [] { g_Title->chosenItem = 2; }},
        {"a mode left during the update", [] { g_GameMode = MODE_ADV; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitTitle();
        BeginAddTitleItem();
        _AddTitleItem("tiMain", -1, "tiMainT");
        EndAddTitleItem();
        _ExecTitle();
        UpdateTitle(2.0);
        Device()->BeginScene();
        DrawTitle();
        const RECT pointer = {20, 20, 28, 28};
        D3D_ColorFillRect(&pointer, 0xFFFF0000);
        platform::RgbaImage captured;
        scripts.onCapture = [&] { captured = CaptureBackBuffer(); };
        calls.clear();
        c.leave();
        UpdateTitle(0.0);
        Device()->EndScene();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "CaptureLayer"), 1);
        ASSERT_FALSE(captured.pixels.empty());
        EXPECT_NE(PixelAt(captured, 24, 24) & 0xFFFFFF, 0xFF0000u) << "the title's sky, not the pointer";
        ReleaseTitle();
        g_GameMode = MODE_NONE;
    }
}

} // namespace

namespace {

// The hovered item's balloon: only after half a second of hovering, and
// never for a text that begins with '*'.
TEST_F(SampleTitleGoldenTest, BalloonsWaitHalfASecond)
{
    std::filesystem::copy_file(fs::path(TAMARO_SAMPLE_SOURCE) / "archives/bmp.pak/bmp/baloon.png",
                               m_folders.Program("bmp/baloon.png"));
    g_TitleFlags.balloons = {"はじめて見た景色", "*"};
    InitTitle();
    BeginAddTitleItem();
    _AddTitleItem("tiMain", -1, "");
    EndAddTitleItem();
    TitleItem& button = *g_Title->items[2];
    button.flagIndex = 0;
    g_Title->hoverItem = 2;
    struct Case {
        int flagIndex;
        double hoverTime;
        bool shown;
    };
    const Case cases[] = {{0, 0.499, false}, {1, 0.6, false}, {-1, 0.6, false}, {0, 0.5, true}};
    for (const Case& c : cases) {
        button.flagIndex = c.flagIndex;
        g_Title->hoverTime = c.hoverTime;
        Device()->BeginScene();
        DrawTitle();
        Device()->EndScene();
        EXPECT_EQ(g_TitleBalloon != nullptr, c.shown) << c.flagIndex << " after " << c.hoverTime;
    }
    g_Title->UpdateHover({0, 0});
    EXPECT_EQ(g_TitleBalloon, nullptr) << "a new hovered item takes the balloon away";
    g_TitleFlags = TitleFlags();
}

// A balloon goes with the hover of its item, however the hover ends: a
// new page of items (the gallery's way back), the indexes reset, or a
// press on another item without a move before it (a key-made click).
TEST_F(SampleTitleGoldenTest, BalloonsGoWhenTheirItemIsNoLongerHovered)
{
    std::filesystem::copy_file(fs::path(TAMARO_SAMPLE_SOURCE) / "archives/bmp.pak/bmp/baloon.png",
                               m_folders.Program("bmp/baloon.png"));
    g_TitleFlags.balloons = {"はじめて見た景色", "*"};
    struct Case {
        const char* name;
        void (*leave)();
    };
    const Case cases[] = {
        {"a new page",
         [] {
             BeginAddTitleItem();
             _AddTitleItem("tiMain", -1, "");
             EndAddTitleItem();
         }},
        {"the indexes reset", [] { InitMouse(); }},
        {"a press on the load item", [] { g_Title->Press({160, 150}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitTitle();
        BeginAddTitleItem();
        _AddTitleItem("tiMain", -1, "");
        EndAddTitleItem();
        g_Title->items[2]->flagIndex = 0;
        g_Title->UpdateHover({160, 128}); // the start item
        ASSERT_EQ(g_Title->hoverItem, 2);
        g_Title->hoverTime = 0.6;
        Device()->BeginScene();
        DrawTitle();
        Device()->EndScene();
        ASSERT_NE(g_TitleBalloon, nullptr);
        c.leave();
        EXPECT_EQ(g_TitleBalloon, nullptr);
        EXPECT_EQ(g_GuiBalloons.size(), 0u) << "nothing left for the toolkit to draw in other modes";
        ReleaseTitle();
    }
    g_TitleFlags = TitleFlags();
}

} // namespace
