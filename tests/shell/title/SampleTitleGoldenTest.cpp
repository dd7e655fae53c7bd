// The sample game's title screen drawn headless at a fixed time, after its
// logo's tracks have run out, against its golden image.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ScreenLayout.h"
#include "core/GameMode.h"
#include "core/TitleFlags.h"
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

} // namespace
