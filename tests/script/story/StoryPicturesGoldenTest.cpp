/*
 * Generates its own background, standing figures and face as PNG files, stages them with the
 * script commands and compares the frame with golden pictures, once at rest and once in the middle
 * of a dissolve. SetUp fixes the screen at 800 x 600, writes the pictures and leaves a scene open,
 * so the commands and the drawing of a test all run inside it. TearDown ends that scene before it
 * releases anything.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/gfx/D3DFont.h"
#include "engine/gfx/Gdiplus.h"
#include "engine/system/Clock.h"
#include "script/story/FacePicture.h"
#include "script/story/MessageGeometry.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageText.h"
#include "script/story/MessageWindowState.h"
#include "script/story/SceneCommands.h"
#include "script/story/StandPictures.h"
#include "script/story/StoryScene.h"
#include "script/story/TextPlanes.h"
#include "script/story/layers/LayerCommands.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"
#include "tests/support/D3DApplicationFixture.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

// A story screen with a background, two standing pictures, a face and a
// mind-voice text, drawn headless at 800 x 600.
class StoryPicturesGoldenTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        ASSERT_TRUE(InitGdiplus());
        ResetSettingsToDefaults();
        ResetMessageWindowState();
        ClearMessageLog();
        UseManualClock(0.0);
        m_parameters.BackBufferWidth = 800;
        m_parameters.BackBufferHeight = 600;
        ASSERT_EQ(g_D3DApplication->Reset(&m_parameters), D3D_OK);
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        const ScreenLayout layout = ComputeScreenLayout(800, 600);
        g_ScreenRect = layout.rect;
        g_ScreenScale = layout.scale;
        g_BaseFontSize = layout.baseFontSize;
        ComputeMessageGeometry();
        WritePictures();
        ASSERT_EQ(Device()->BeginScene(), D3D_OK);
    }

    void TearDown() override
    {
        Device()->EndScene();
        ReleaseMessageWindow();
        ClearMessageLog();
        ReleaseAllFonts();
        ShutdownGdiplus();
        ResetMessageWindowState();
        UseRealClock();
        D3DApplicationFixture::TearDown();
    }

    void WritePictures()
    {
        for (const char* folder : {"bmp/visual", "bmp/stand", "bmp/face"})
            std::filesystem::create_directories(m_folders.Program(folder));
        // The sky runs from (60, 120, 220) at the top to (154, 195, 220) at y = 379. Below it the
        // green climbs from 40 to 79 and starts again after 40 pixels, which gives upright stripes
        // that show a sideways shift.
        WritePicture("bmp/visual/field.png", 800, 600, [](int x, int y) {
            return y < 380 ? 0xff000000 | (60 + y / 4) << 16 | (120 + y / 5) << 8 | 220
                           : 0xff000000 | (40 + x % 40) << 8 | 30 << 16;
        });
        // Figures with a clear border: a head over a body.
        const auto figure = [](D3DCOLOR body) {
            return [body](int x, int y) -> D3DCOLOR {
                const int dx = x - 50, dy = y - 40;
                if (dx * dx + dy * dy < 30 * 30)
                    return 0xfff0d0b0;
                // The body widens downwards: at y = 95 the inset is 200 / 8 = 25, so x runs from
                // 36 to 64, and at y = 294 it is 0, so x runs from 11 to 89.
                if (y > 75 && y < 295 && x > 10 + (295 - y) / 8 && x < 90 - (295 - y) / 8)
                    return body;
                return 0x00000000;
            };
        };
        WritePicture("bmp/stand/s_ann01.png", 100, 300, figure(0xffd04070));
        WritePicture("bmp/stand/s_ben01.png", 100, 300, figure(0xff3060c0));
        // A checkerboard of 8 pixel cells whose top left cell is even and so has the skin colour.
        WritePicture("bmp/face/f_ann.png", 64, 64, [](int x, int y) {
            return (x / 8 + y / 8) % 2 != 0 ? 0xffd04070 : 0xfff0d0b0;
        });
    }

    void SetScene()
    {
        // Pictures are named without folder or extension, matching the files WritePictures made.
        _layer("field", "", 255, 0, 0, 0, -1, -1.0, -1.0);
        _stand("s_ann01", 4, 0.0, 0);
        _stand("s_ben01", 5, 0.0, 0);
        _name("アン");
        _face("f_ann");
        _text("ここが約束の丘。ベンはもう来ていた。");
        _page(1, -1.0, false);
        _SetMindVoice(1, "（遅かったかな）", 0.5, 0.3);
    }

    platform::RgbaImage Draw()
    {
        RefreshMessagePlanes();
        AdvDraw();
        return CaptureBackBuffer();
    }
};

TEST_F(StoryPicturesGoldenTest, BackgroundStandsFaceAndMindVoice)
{
    SetScene();
    const platform::RgbaImage frame = Draw();
    EXPECT_TRUE(MatchesGolden(frame, "story_pictures"));
    // The face lies over the translucent back of the window, at its own
    // brightness: its corner cell is the picture's skin colour exactly.
    EXPECT_EQ(PixelAt(frame, 0, 549), 0xfff0d0b0u);
}

TEST_F(StoryPicturesGoldenTest, TheStageDissolvesHalfWay)
{
    SetScene();
    // The picture is thrown away; the call has the full stage drawn once before _clear changes it.
    Draw();
    _clear("@1");
    _stand("", 1, 1.0, 0);
    // As with StepClock, the first step just starts the transition; the next 0.5 s is then half of
    // its 1.0 s.
    UpdateLayers(0.1);
    UpdateLayers(0.5);
    EXPECT_TRUE(MatchesGolden(Draw(), "story_dissolve"));
}

} // namespace
