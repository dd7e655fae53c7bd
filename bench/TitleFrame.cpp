// A title frame of 200 items (the update with their animation tracks, then
// the draw in 16 layers) against the same 200 pictures drawn as screen
// planes. The ratio TitleFrame / TitlePlanes is the title's own cost; the
// goal is 1.5 or less.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "bench/PlaneBaseline.h"
#include "tools/common/HeadlessDevice.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/system/Log.h"
#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/os/PngFile.h"
#include "core/GameMode.h"
#include "shell/title/TitleDraw.h"
#include "shell/title/TitleMode.h"
#include "shell/title/TitleScreen.h"
#include "shell/title/TitleScriptFunctions.h"
#include "tests/support/DataFolders.h"

namespace {

// TitleScene writes a four-cell picture, loads it as one texture and keeps the device, folder and
// texture for the length of a benchmark. TitleFrame fills g_Title by hand with items that share
// this texture, starts the title and times update and draw together. TitlePlanes gives the same
// texture, source cells and places to DrawPlanesBaseline.
constexpr int kItems = 200;
constexpr int kCell = 48;

// Keeps the whole cell on the 800 x 600 screen: item 21 gives 777 % 752 = 25 and 1113 % 552 = 9,
// so the rectangle is 25, 9, 73, 57.
RECT Place(int i)
{
    const LONG x = (i * 37) % (800 - kCell);
    const LONG y = (i * 53) % (600 - kCell);
    return {x, y, x + kCell, y + kCell};
}

class TitleScene {
public:
    TitleScene()
    {
        g_LogEnabled = 0;
        MakeHeadlessDevice(800, 600);
        std::filesystem::create_directories(m_folders.Program("bmp/title"));
        platform::RgbaImage image;
        image.width = kCell * 4;
        image.height = kCell;
        image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0xC0);
        platform::WritePngFile(PicturePath(), image);
        D3D_LoadTexture(PicturePath().c_str(), &texture, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE, 0);
    }
    ~TitleScene()
    {
        // The title and its items go first, while the texture and the device they draw with still
        // exist.
        ReleaseTitle();
        g_GameMode = MODE_NONE;
        texture->Release();
        ReleaseHeadlessDevice();
    }

    std::string PicturePath() const { return m_folders.Program("bmp/title/cells.png"); }
    // The cells repeat every four items: item 6 takes columns 96 to 144.
    static RECT Source(int i) { return {(i % 4) * kCell, 0, (i % 4 + 1) * kCell, kCell}; }

    D3DTexture* texture = nullptr;

private:
    DataFolders m_folders;
};

void TitleFrame(benchmark::State& state)
{
    TitleScene scene;
    InitTitle();
    for (int i = 0; i < kItems; ++i) {
        TitleItemRecord record;
        // 200 items over 16 values: 0 to 7 get 13 items each, 8 to 15 get 12.
        record.param1 = i % 16;
        TitleCell cell;
        cell.rect = Place(i);
        cell.sources[0] = TitleScene::Source(i);
        auto item = std::make_unique<TitleItem>(i, record, cell);
        // Each item's pointer is counted as a reference of its own; the one from loading stays
        // with the scene, whose destructor gives it back.
        scene.texture->m_references++;
        item->pictures[0] = scene.texture;
        TitleItemTrack track;
        track.flags = 1;
        // Kind runs 1 to 4 and ease 0 to 11, so item 13 has kind 2 and ease 1. The huge duration
        // keeps the tracks from ending during the run.
        track.kind = 1 + i % 4;
        track.duration = 1e9f;
        track.ease = i % 12;
        track.values[0] = track.values[1] = track.values[2] = track.values[3] = 1.0f;
        item->tracks.push_back(track);
        // Ownership passes to the title; the local pointer is empty afterwards.
        g_Title->items.push_back(std::move(item));
    }
    _ExecTitle();
    for (auto _ : state) {
        UpdateTitle(1.0 / 60);
        DrawTitle();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(TitleFrame)->Unit(benchmark::kMicrosecond);

void TitlePlanes(benchmark::State& state)
{
    TitleScene scene;
    DrawPlanesBaseline(state, scene.texture, kItems, TitleScene::Source, [](int i) {
        const RECT at = Place(i);
        return POINT{at.left, at.top};
    });
}
BENCHMARK(TitlePlanes)->Unit(benchmark::kMicrosecond);

} // namespace
