/*
 * Draws the story screen on a headless device and compares captured back buffers with golden
 * pictures; one test compares two ways of drawing pixel by pixel instead, and one just draws
 * over-long text. A golden test sets the size with UseScreen, opens a scene, writes a page and
 * captures the result before EndScene. Settings, clock, layout and message window are process-wide
 * globals, which is why SetUp and TearDown reset them around a test. The backlog test also fills
 * the message log and registers voices, and undoes both itself.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>

#include "engine/gfx/D3DFont.h"
#include "engine/gfx/Gdiplus.h"
#include "engine/system/Clock.h"
#include "script/story/Backlog.h"
#include "script/story/BacklogBack.h"
#include "script/story/BacklogVoice.h"
#include "script/story/MessageGeometry.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageText.h"
#include "script/story/MessageWindowState.h"
#include "script/story/SceneCommands.h"
#include "script/story/StoryScene.h"
#include "script/story/TextPlanes.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"
#include "tests/support/D3DApplicationFixture.h"
#include "tests/support/DataFolders.h"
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
        // The clock stands still, so elapsed real time cannot change a picture between runs.
        UseManualClock(0.0);
    }

    // The message window and the fonts are released before GDI+ and the base fixture go down.
    // UseScreen changes the layout for the whole process, so the rectangle, scale and font size
    // return to their 800 x 600 values.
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

    // Resizes the back buffer, then derives the layout globals from the same width and height.
    // ComputeMessageGeometry takes no arguments and works from globals, so it runs after they are
    // set. The tests call this before BeginScene, outside any open scene.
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
        // AdvDraw starts from opaque black, so a blue backdrop keeps dark overlays such as the
        // curtain bars visible.
        _setbgcolor(48, 72, 112);
    }

    // The braces hold a word and its reading, drawn as ruby; the last sentence is long enough to
    // wrap.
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
    // Set by hand after the page is written, so the picture catches the fade at 0.1 s without
    // running the clock.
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
    // The curtain takes half a second, so 0.25 is its middle, with the bars about half opaque. The
    // wide screen is needed for them to show: a 960 x 720 layout leaves margins of 160 pixels at
    // both sides, while 800 x 600 leaves none.
    g_CurtainTime = 0.25;
    const platform::RgbaImage picture = Draw();
    ASSERT_EQ(Device()->EndScene(), D3D_OK);
    EXPECT_TRUE(MatchesGolden(picture, "story_curtain"));
}

// Every voice plays, except those named "mute".
class AllVoices final : public BacklogVoiceServices {
public:
    int GetSpeakerVolume(const char* voice, bool) override { return std::string(voice) == "mute" ? 0 : 100; }
    bool ReplayBacklogVoices(size_t) override { return true; }
};

// A 64 x 64 widget picture of four flat quarters: light thumb caps, grey
// body, blue down arrow, green up arrow.
void WriteWidgetPicture(const std::string& path)
{
    platform::RgbaImage image;
    image.width = image.height = 64;
    const uint8_t quarters[4][4] = {{220, 220, 220, 255}, {150, 150, 150, 255}, {60, 90, 220, 255}, {60, 200, 90, 255}};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Integer division picks the quarter: (40, 10) gives 0 * 2 + 1 = 1, grey, and (10, 50)
            // gives 1 * 2 + 0 = 2, blue.
            const uint8_t* colour = quarters[(y / 32) * 2 + x / 32];
            image.pixels.insert(image.pixels.end(), colour, colour + 4);
        }
    ASSERT_TRUE(platform::WritePngFile(path, image));
}

TEST_F(StoryGoldenTest, TheOpenBacklogWithFourRows)
{
    DataFolders folders;
    std::filesystem::create_directories(folders.Program("bmp"));
    WriteWidgetPicture(folders.Program("bmp/frame4.png"));
    AllVoices voices;
    // Registered by address, so it is taken back at the end of the test, before voices leaves
    // scope.
    SetBacklogVoices(&voices);
    UseScreen(800, 600);
    g_AdvEffectEnable = 0;
    // Seven records against four visible rows leave 7 - 4 = 3 scroll steps, so record 2 on top
    // puts the thumb at 2/3. The visible four cover ruby, a wrap, a record of two lines and a
    // muted voice.
    const std::deque<MessageRecord> records = {
        {"ミナ", "", {}, {"最初の記録は画面の外。"}},
        {"", "", {}, {"二つ目も外。"}},
        {"ミナ", "", {"mina001"}, {"おはよう！　今日はいよいよ{冒険/ぼうけん}の日だね。"}},
        {"", "", {}, {"長い坂道を朝から歩いた旅人は、夕方やっと小さな村に着いた。門番が笑って手を振っている。"}},
        {"門番", "", {"mute"}, {"ようこそ。", "今夜は祭りだ。"}},
        {"ミナ", "", {"mina002"}, {"行こう！"}},
        {"", "", {}, {"最後の記録も外。"}},
    };
    g_MessageLog.records = records;
    ASSERT_EQ(Device()->BeginScene(), D3D_OK);
    WritePage(); // its planes leave their own blending behind
    ASSERT_EQ(Device()->EndScene(), D3D_OK);
    OpenBacklogAt(false);
    ScrollBack(1); // one record back: records 2..5 of 7, the thumb two thirds down
    ScrollBack(0); // the highlight on row 2
    ASSERT_EQ(Device()->BeginScene(), D3D_OK);
    const platform::RgbaImage picture = Draw();
    ASSERT_EQ(Device()->EndScene(), D3D_OK);
    EXPECT_TRUE(MatchesGolden(picture, "story_backlog"));
    DeleteBacklogView();
    ReleaseBacklogDrawing();
    ClearMessageLog();
    SetBacklogVoices(nullptr);
}

// The back and its highlighted row blended once per pixel leave exactly what
// the back drawn over the whole area and the row then added over it leave,
// alphas included, at every fade and over every value beneath them.
TEST_F(StoryGoldenTest, TheBacklogBackMatchesTheBackAndTheRowDrawnInTwoPasses)
{
    // Every row holds each value 0..255 once in each channel.
    constexpr int kWidth = 256;
    constexpr int kHeight = 32;
    IDirect3DTexture9* under = nullptr;
    ASSERT_EQ(Device()->CreateTexture(kWidth, kHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &under, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(under->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (DWORD y = 0; y < kHeight; ++y) {
        // Rows are found by Pitch, since a locked row can be longer than 256 * 4 bytes.
        auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
        // The multipliers 101 and 37 are odd, so x runs through all 256 values without a repeat; y
        // * 17 pairs the colours with other alphas in each row. For x = 2, y = 1 the alpha is 202
        // + 17 = 219, red 2, green 253, blue 74.
        for (DWORD x = 0; x < kWidth; ++x)
            row[x] = (((x * 101 + y * 17) & 0xff) << 24) | (x << 16) | ((255 - x) << 8) | ((x * 37) & 0xff);
    }
    under->UnlockRect(0);
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR color;
        float u, v;
    };
    // Direct3D 9 puts pixel centres at whole coordinates, so the shift by half a pixel lays texels
    // exactly on pixels.
    auto quad = [&](float right, float bottom, float top, D3DCOLOR color) {
        const Vertex corners[4] = {{-0.5f, top - 0.5f, 0, 1, color, 0, 0},
                                   {right - 0.5f, top - 0.5f, 0, 1, color, 1, 0},
                                   {-0.5f, bottom - 0.5f, 0, 1, color, 0, 1},
                                   {right - 0.5f, bottom - 0.5f, 0, 1, color, 1, 1}};
        Device()->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        ASSERT_EQ(Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, corners, sizeof(Vertex)), D3D_OK);
    };
    // Blending is off so that the texture's colour and alpha replace the back buffer unchanged.
    // Afterwards the stage selects its second argument, by default the vertex colour, for the
    // plain quads that follow.
    auto drawUnder = [&] {
        Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        Device()->SetTexture(0, under);
        Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        Device()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        quad(kWidth, kHeight, 0, 0xffffffff);
        Device()->SetTexture(0, nullptr);
        Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        Device()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    };
    const RECT area = {0, 0, kWidth, kHeight};
    const int highlight = 1;
    const float rowTop = kHeight / 4.0f;
    // Some fades give fractions, which puts the rounding to the test: 0.3 * 128 = 38.4 and 0.3 *
    // 192 = 57.6.
    for (const double fade : {1.0, 0.75, 0.5, 0.3, 0.05, 0.0}) {
        ASSERT_EQ(Device()->BeginScene(), D3D_OK);
        drawUnder();
        Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        Device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        Device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        quad(kWidth, kHeight, 0, BacklogAlphaByte(fade * 128) << 24);
        Device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        // Row 1 spans y 8 to 16. With ONE as the destination factor the blue is added to what is
        // there instead of covering it.
        quad(kWidth, rowTop * (highlight + 1), rowTop * highlight, (BacklogAlphaByte(fade * 192) << 24) | 0xa0);
        ASSERT_EQ(Device()->EndScene(), D3D_OK);
        const platform::RgbaImage twoPasses = CaptureBackBuffer();

        ASSERT_EQ(Device()->BeginScene(), D3D_OK);
        drawUnder();
        DrawBacklogBack(area, highlight, fade);
        ASSERT_EQ(Device()->EndScene(), D3D_OK);
        const platform::RgbaImage onePass = CaptureBackBuffer();
        int differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const D3DCOLOR wanted = PixelAt(twoPasses, x, y);
                const D3DCOLOR got = PixelAt(onePass, x, y);
                // The counter rises on a mismatch alone; the first five are reported one by one,
                // and the total is checked after the loops.
                if (got != wanted && differing++ < 5)
                    ADD_FAILURE() << "fade " << fade << " at " << x << ", " << y << ": " << std::hex << got
                                  << " against " << wanted;
            }
        }
        EXPECT_EQ(differing, 0) << "fade " << fade;
    }
    under->Release();
}

// Texts longer than the formatting buffer are cut, not written past it.
TEST_F(StoryGoldenTest, LongFormattedTextsAreCut)
{
    UseScreen(800, 600);
    ASSERT_TRUE(CreateTextPlanes());
    LOGFONTA description{};
    description.lfHeight = 20;
    description.lfCharSet = SHIFTJIS_CHARSET;
    D3DFont* font = nullptr;
    ASSERT_EQ(D3D_CreateFont(&font, &description, 256, 0), S_OK);
    const std::string text(5000, 'a');
    ASSERT_EQ(Device()->BeginScene(), D3D_OK);
    // The two copies make 10000 characters, so the second begins when the buffer is already full.
    // No picture is compared: the test is that both calls return.
    DrawShadowText(0, 0, font, 0xffffffff, 1, 255, "%s%s", text.c_str(), text.c_str());
    DrawMaskedText(0, 460, font, 0xffffffff, "%s", text.c_str());
    ASSERT_EQ(Device()->EndScene(), D3D_OK);
    font->Release();
}

} // namespace
