#include <gtest/gtest.h>

#include "engine/gfx/D3DFont.h"
#include "engine/gfx/Gdiplus.h"
#include "engine/system/Clock.h"
#include "script/story/MessageGeometry.h"
#include "script/story/MessageText.h"
#include "script/story/MessageWindowState.h"
#include "script/story/SceneCommands.h"
#include "script/story/StoryScene.h"
#include "script/story/TextPlanes.h"
#include "shell/core/ScreenLayout.h"
#include "shell/core/Settings.h"
#include "tests/support/D3DApplicationFixture.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

// The story screen drawn headless at a screen size of the test's choice.
class StoryGoldenTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        ASSERT_TRUE(InitGdiplus());
        ResetSettingsToDefaults();
        ResetMessageWindowState();
        UseManualClock(0.0);
    }

    void TearDown() override
    {
        ReleaseMessageWindow();
        ReleaseAllFonts();
        ShutdownGdiplus();
        ResetMessageWindowState();
        g_ScreenRect = RECT{0, 0, 800, 600};
        g_ScreenScale = 1.0;
        g_BaseFontSize = 20;
        UseRealClock();
        D3DApplicationFixture::TearDown();
    }

    void UseScreen(int width, int height)
    {
        m_parameters.BackBufferWidth = static_cast<UINT>(width);
        m_parameters.BackBufferHeight = static_cast<UINT>(height);
        ASSERT_EQ(g_D3DApplication->Reset(&m_parameters), D3D_OK);
        g_ScreenWidth = width;
        g_ScreenHeight = height;
        const ScreenLayout layout = ComputeScreenLayout(width, height);
        g_ScreenRect = layout.rect;
        g_ScreenScale = layout.scale;
        g_BaseFontSize = layout.baseFontSize;
        ComputeMessageGeometry();
        _setbgcolor(48, 72, 112);
    }

    void WritePage()
    {
        _name("ミナ");
        _text("おはよう！　今日はいよいよ{冒険/ぼうけん}の日だね。");
        _text("長い坂道を朝から歩いた旅人は、夕方やっと小さな村に着いた。門番が笑って手を振っている。");
        _page(1, -1.0, false);
    }

    platform::RgbaImage Draw()
    {
        RefreshMessagePlanes();
        AdvDraw();
        return CaptureBackBuffer();
    }
};

TEST_F(StoryGoldenTest, APageWithNameRubyAndAWrap)
{
    UseScreen(800, 600);
    ASSERT_EQ(Device()->BeginScene(), D3D_OK);
    WritePage();
    const platform::RgbaImage picture = Draw();
    ASSERT_EQ(Device()->EndScene(), D3D_OK);
    EXPECT_TRUE(MatchesGolden(picture, "story_page"));
}

TEST_F(StoryGoldenTest, TheWindowMidFade)
{
    UseScreen(800, 600);
    ASSERT_EQ(Device()->BeginScene(), D3D_OK);
    WritePage();
    g_MessageShown = 1;
    g_MessageFadeTime = 0.1f;
    const platform::RgbaImage picture = Draw();
    ASSERT_EQ(Device()->EndScene(), D3D_OK);
    EXPECT_TRUE(MatchesGolden(picture, "story_fade"));
}

TEST_F(StoryGoldenTest, TheCurtainHalfClosedOnAWideScreen)
{
    UseScreen(1280, 720);
    ASSERT_EQ(Device()->BeginScene(), D3D_OK);
    WritePage();
    _curtain(true, 0.5);
    g_CurtainTime = 0.25;
    const platform::RgbaImage picture = Draw();
    ASSERT_EQ(Device()->EndScene(), D3D_OK);
    EXPECT_TRUE(MatchesGolden(picture, "story_curtain"));
}

} // namespace
