// 500 animated sprites (four 32 x 48 frames of one texture, looping at
// 100 ms a frame) advanced by a 60th of a second and drawn, against the same
// 500 quads drawn as screen planes. The ratio SpriteGroup / ScreenPlanes is
// the cost of the animation and the part lookup; the goal is 1.5 or less.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DPlane.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/gfx/Sprite.h"
#include "platform/os/PngFile.h"
#include "bench/PlaneBaseline.h"
#include "tools/common/HeadlessDevice.h"
#include "tests/engine/gfx/SpriteBytes.h"
#include "tests/support/DataFolders.h"

namespace {

// Each benchmark owns a SpriteScene, which brings up an 800 x 600 headless device and then writes
// a strip picture and a sprite file into its data folder, so both exist before anything loads
// them. SpriteGroup creates its sprites from that file by name; ScreenPlanes loads the picture as
// a bare texture and passes callbacks to DrawPlanesBaseline. Both take the position of quad i from
// SpriteScene::Place, which keeps the two layouts alike.
constexpr int kSprites = 500;
constexpr int kFrameWidth = 32;
constexpr int kFrameHeight = 48;

class SpriteScene {
public:
    SpriteScene()
    {
        MakeHeadlessDevice(800, 600);
        WriteFiles();
    }
    ~SpriteScene()
    {
        // The sprites go while the device still exists; m_folders, a member, is destroyed only
        // after this body.
        DeleteAllSprites();
        ReleaseHeadlessDevice();
    }

    std::string PicturePath() const { return m_folders.Program("sprite/strip.png"); }

    // The remainders keep x in 0 to 767 and y in 0 to 551: sprite 21 gives 777 % 768 = 9 and 1113
    // % 552 = 9.
    static void Place(int i, int* x, int* y)
    {
        *x = (i * 37) % (800 - kFrameWidth);
        *y = (i * 53) % (600 - kFrameHeight);
    }

private:
    void WriteFiles()
    {
        std::filesystem::create_directories(m_folders.Program("sprite"));
        platform::RgbaImage image;
        image.width = kFrameWidth * 4;
        image.height = kFrameHeight;
        image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0xC0);
        platform::WritePngFile(PicturePath(), image);
        SpriteBytes file;
        file.textures = {{"strip.png", 0}};
        file.frames.clear();
        // Frame n starts at column n * 32 of the strip. The last two values, -16 and -48, are the
        // offsets ScreenPlanes subtracts from the placed point.
        for (int16_t frame = 0; frame < 4; ++frame)
            file.frames.push_back({0, frame, static_cast<int16_t>(frame * kFrameWidth), 0, kFrameWidth, kFrameHeight,
                                   -kFrameWidth / 2, -kFrameHeight});
        file.animations = {{"walk", "s100p0-3"}};
        const std::vector<uint8_t> bytes = file.Build();
        std::ofstream(m_folders.Program("sprite/strip.spr"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    DataFolders m_folders;
};

void SpriteGroup(benchmark::State& state)
{
    SpriteScene scene;
    for (int i = 0; i < kSprites; ++i) {
        ISprite* sprite = CreateSpriteInstance("strip");
        SpriteScene::Place(i, &sprite->m_screenX, &sprite->m_screenY);
        sprite->SetAnimation("walk", ISprite::kVisible | ISprite::kPlaying | ISprite::kLooping, i * 0.013);
    }
    for (auto _ : state) {
        AdvanceSpriteGroup(1.0 / 60, 0);
        DrawSpriteGroup(0);
        // Waits for GL, so the drawing itself falls inside the timed pass.
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(SpriteGroup)->Unit(benchmark::kMicrosecond);

void ScreenPlanes(benchmark::State& state)
{
    SpriteScene scene;
    D3DTexture* texture = nullptr;
    D3D_LoadTexture(scene.PicturePath().c_str(), &texture, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE, 0);
    DrawPlanesBaseline(
        state, texture, kSprites,
        [](int i) { return RECT{(i % 4) * kFrameWidth, 0, (i % 4 + 1) * kFrameWidth, kFrameHeight}; },
        [](int i) {
            int x, y;
            SpriteScene::Place(i, &x, &y);
            return POINT{x - kFrameWidth / 2, y - kFrameHeight};
        });
    // Must come before the scene's destructor, which releases the device.
    texture->Release();
}
BENCHMARK(ScreenPlanes)->Unit(benchmark::kMicrosecond);

} // namespace
