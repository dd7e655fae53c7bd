// The open backlog (back, highlight, four messages with names, "♪" marks
// and their lines laid out, widgets cut from the sample's "frame4") drawn
// into the back buffer, against the same names and lines drawn straight
// with D3DFont::Draw. The ratio BacklogDraw / BacklogFontDraw is the cost of
// the layout, the shaded back and the widgets; the goal is 1.3 or less.
// FullScreenBlend (one screen-sized quad blended over the screen) and
// BacklogBack (the backlog's back and highlighted row alone) show how much
// of that is the fill a software rasteriser does for the back.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DFont.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/gfx/Gdiplus.h"
#include "script/story/Backlog.h"
#include "script/story/BacklogBack.h"
#include "script/story/BacklogVoice.h"
#include "script/story/MessageGeometry.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageWindowState.h"
#include "script/story/TextPlanes.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"
#include "tests/support/DataFolders.h"
#include "tools/common/HeadlessDevice.h"

namespace {

constexpr int kWarmUpFrames = 30;

class AllVoices final : public BacklogVoiceServices {
public:
    int GetSpeakerVolume(const char*, bool) override { return 100; }
    bool ReplayBacklogVoices(size_t) override { return true; }
};

const MessageRecord kRecords[4] = {
    {"ミナ", "", {"mina001"}, {"おはよう！　今日はいよいよ冒険の日だね。"}},
    {"", "", {}, {"長い坂道を歩いた旅人は、夕方やっと村に着いた。", "門番が笑って手を振っている。"}},
    {"門番", "", {"gate001"}, {"ようこそ。", "今夜は祭りだ。"}},
    {"ミナ", "", {}, {"「さあ、行こう。みんなが待っているよ」"}},
};

class BacklogScene {
public:
    BacklogScene()
    {
        std::filesystem::create_directories(m_folders.Program("bmp"));
        std::filesystem::copy_file(TAMARO_SOURCE_DIR "/sample/archives/bmp.pak/bmp/frame4.png",
                                   m_folders.Program("bmp/frame4.png"));
        MakeHeadlessDevice(800, 600);
        InitGdiplus();
        ResetSettingsToDefaults();
        g_AdvEffectEnable = 0;
        g_ScreenRect = RECT{0, 0, 800, 600};
        g_BaseFontSize = 20;
        SetBacklogVoices(&m_voices);
        g_MessageLog.records.assign(std::begin(kRecords), std::end(kRecords));
        OpenBacklogAt(false);
        // Text over a scene is blended, as the frame leaves the states
        // before anything 2D is drawn: both ways of drawing start there.
        IDirect3DDevice9* device = D3D_CurrentDevice();
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    ~BacklogScene()
    {
        DeleteBacklogView();
        ClearMessageLog();
        ReleaseBacklogDrawing();
        SetBacklogVoices(nullptr);
        ReleaseAllFonts();
        ShutdownGdiplus();
        ReleaseHeadlessDevice();
    }

private:
    DataFolders m_folders;
    AllVoices m_voices;
};

// Frames drawn and waited for: first unmeasured (glyph cells filled, the
// rasteriser's threads up), then measured.
template <class Draw>
void MeasureFrames(benchmark::State& state, Draw draw)
{
    for (int i = 0; i < kWarmUpFrames; ++i) {
        draw();
        glFinish();
    }
    for (auto _ : state) {
        draw();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
}

void BacklogFontDraw(benchmark::State& state)
{
    BacklogScene scene;
    const int cell = 22;
    D3DFont* font = nullptr;
    const LOGFONTA description = GothicFont(cell);
    D3D_CreateFont(&font, &description, 256, 0);
    std::vector<std::string> indented[4];
    for (int row = 0; row < 4; ++row)
        for (const std::string& line : kRecords[row].lines)
            indented[row].push_back("　" + line);
    MeasureFrames(state, [&] {
        for (int row = 0; row < 4; ++row) {
            const MessageRecord& record = kRecords[row];
            const int y = 4 + row * 150;
            font->Draw(92, y, record.name.c_str(), nullptr, TRUE);
            if (!record.voices.empty())
                font->Draw(26, y + 30, "♪", nullptr, TRUE);
            int k = 1;
            for (const std::string& line : indented[row])
                font->Draw(70, y + 30 * k++, line.c_str(), nullptr, TRUE);
        }
    });
    font->Release();
}
BENCHMARK(BacklogFontDraw)->Unit(benchmark::kMillisecond);

void BacklogDraw(benchmark::State& state)
{
    BacklogScene scene;
    MeasureFrames(state, [] { DrawBacklog(); });
}
BENCHMARK(BacklogDraw)->Unit(benchmark::kMillisecond);

void FullScreenBlend(benchmark::State& state)
{
    BacklogScene scene;
    IDirect3DDevice9* device = D3D_CurrentDevice();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    const float screen[4] = {0.0f, 0.0f, 800.0f, 600.0f};
    MeasureFrames(state, [&] { D3DTexture::DrawQuad(nullptr, screen, nullptr, 0x80000000); });
}
BENCHMARK(FullScreenBlend)->Unit(benchmark::kMillisecond);

void BacklogBack(benchmark::State& state)
{
    BacklogScene scene;
    MeasureFrames(state, [] { DrawBacklogBack(g_ScreenRect, 0, 1.0); });
}
BENCHMARK(BacklogBack)->Unit(benchmark::kMillisecond);

} // namespace
