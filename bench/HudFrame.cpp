// One frame of the dungeon's status panel and a full five-line log, drawn
// through their overlay sink, against the same quads, bands and texts drawn
// directly with D3DTexture::DrawQuad, DrawPrimitive and D3DFont::Draw: the
// ratio PanelAndLog / DirectPieces is what the panel's and log's own work
// costs; the goal is 1.3 or less. A second pair updates a log holding the
// 2,000 lines kept after 10,000 were written against one of 10 lines: the
// update touches only the shown lines, the goal is 1.1 or less.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <string>

#include "dungeon/hud/BattleHud.h"
#include "dungeon/hud/BattleLog.h"
#include "engine/gfx/D3DFont.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/gfx/Gdiplus.h"
#include "gamedata/BtStatus.h"
#include "tests/dungeon/hud/RecordingOverlaySink.h"
#include "tools/common/HeadlessDevice.h"

namespace {

struct BandVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

class HudScene {
public:
    HudScene()
    {
        MakeHeadlessDevice(800, 600);
        InitGdiplus();
        IDirect3DDevice9* device = g_D3DApplication->m_device;
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        D3D_CreateTexture(&hud.picture, 512, 512, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
        hud.maxValues[kStatHp] = 1200;
        hud.maxValues[kStatSpirit] = 10;
        hud.shown[kStatHp] = hud.targets[kStatHp] = 1050;
        hud.shown[kStatSpirit] = hud.targets[kStatSpirit] = 3.5;
        hud.shown[kStatFullness] = hud.targets[kStatFullness] = 87;
        hud.warning = 1;
        log.CreateFont();
        for (int i = 0; i < 5; ++i)
            AddBattleLog(&log, "楓 は 土蜘蛛 に %d のダメージを与えた！", 10 + i);
        log.Update(0.0);
        hud.Draw(recorded);
        log.Draw(recorded);
        // Both ways a few times, so that glyph cells, the device's generated
        // programs and the rasteriser's shaders are made before either is timed.
        for (int i = 0; i < 8; ++i) {
            DrawThroughSink();
            DrawDirectly();
        }
    }
    ~HudScene()
    {
        if (log.font != nullptr)
            log.font->Release();
        log.font = nullptr;
        ReleaseAllFonts();
        ShutdownGdiplus();
        ReleaseHeadlessDevice();
    }

    void DrawThroughSink()
    {
        hud.Update(1e-9);
        log.Update(1e-9);
        hud.Draw();
        log.Draw();
        glFinish();
    }

    // The recorded frame, piece by piece, straight to the device.
    void DrawDirectly()
    {
        IDirect3DDevice9* device = g_D3DApplication->m_device;
        DWORD blend = 0;
        for (const auto& piece : recorded.pieces) {
            if (piece.blendSource != blend && piece.blendSource != 0) {
                device->SetRenderState(D3DRS_SRCBLEND, piece.blendSource);
                device->SetRenderState(D3DRS_DESTBLEND, piece.blendDest);
                blend = piece.blendSource;
            }
            D3DTexture::DrawQuad(hud.picture, piece.dest, piece.source, piece.color);
        }
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        for (const auto& band : recorded.bands) {
            const BandVertex strip[4] = {
                {-0.5f, band.top - 0.5f, 0.0f, 1.0f, band.topColor, 0.0f, 0.0f},
                {799.5f, band.top - 0.5f, 0.0f, 1.0f, band.topColor, 0.0f, 0.0f},
                {-0.5f, band.bottom - 0.5f, 0.0f, 1.0f, band.bottomColor, 0.0f, 0.0f},
                {799.5f, band.bottom - 0.5f, 0.0f, 1.0f, band.bottomColor, 0.0f, 0.0f},
            };
            D3DTexture::DrawPrimitive(nullptr, D3DPT_TRIANGLESTRIP, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 2,
                                      strip, sizeof(BandVertex));
        }
        for (const auto& text : recorded.texts) {
            log.font->m_defaultColor = text.color;
            log.font->Draw(text.x, text.y, text.text.c_str(), nullptr, FALSE);
        }
        glFinish();
    }

    LayoutScope layout;
    BattleHud hud;
    BattleLog log;
    RecordingOverlaySink recorded;
};

void PanelAndLog(benchmark::State& state)
{
    HudScene scene;
    for (auto _ : state)
        scene.DrawThroughSink();
}
BENCHMARK(PanelAndLog)->Unit(benchmark::kMicrosecond);

void DirectPieces(benchmark::State& state)
{
    HudScene scene;
    for (auto _ : state)
        scene.DrawDirectly();
}
BENCHMARK(DirectPieces)->Unit(benchmark::kMicrosecond);



// A log after `written` lines, its shown ones waiting: every update walks the
// same five timers whatever lies before them.
void LogUpdate(benchmark::State& state)
{
    LayoutScope layout;
    BattleLog log;
    for (int64_t i = 0; i < state.range(0); ++i)
        AddBattleLog(&log, "line %d", static_cast<int>(i));
    log.Update(0.0);
    for (auto _ : state) {
        log.Update(1e-9);
        benchmark::DoNotOptimize(log.first);
    }
}
BENCHMARK(LogUpdate)->Arg(10)->Arg(10000);

} // namespace
