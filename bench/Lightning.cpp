// Scene rain and lightning a frame, updated and drawn, against the same
// vertices drawn raw. Times are CPU times of the benchmark thread (llvmpipe
// rasterises on threads of its own, and both sides fill the same pixels).
//   RainScene / RainRawBatches: rain with about 4,000 live particles, as
//   its manager updates and draws it, against its vertices drawn with the
//   same index list in batches of 1,024 vertices; goal 2 or less.
//   FlickeringBolts / BoltRawStrips: 100 flickering bolts of 32 segments,
//   updated and drawn, against one raw strip per bolt of as many vertices;
//   goal 2 or less.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#include "bench/RawBolts.h"
#include "core/Settings.h"
#include "effects/Lightning.h"
#include "effects/SceneParticles.h"
#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/system/Random.h"
#include "render/EffectCamera.h"
#include "render/ParticleProjection.h"
#include "render/VertexMgr.h"
#include "tests/support/EffectRegistryScope.h"
#include "tools/common/HeadlessDevice.h"

namespace {

constexpr double kStep = 1.0 / 60;
constexpr int kBolts = 100;

// A headless 800 x 600 device looking along +z, with one small texture.
class Stage {
public:
    Stage()
    {
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        MakeHeadlessDevice(800, 600);
        const D3DVIEWPORT9 viewport{0, 0, 800, 600, 0.0f, 1.0f};
        g_D3DApplication->SetViewport(&viewport);
        LookAlongZ();
        D3D_CreateTexture(&texture, 16, 16, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
        IDirect3DDevice9* device = g_D3DApplication->m_device;
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        g_Random = {123456789, 362436069, 521288629, 88675123};
    }
    ~Stage()
    {
        registry.ClearAllEffects();
        texture->Release();
        ReleaseHeadlessDevice();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // The camera the scene particles draw with.
    static void LookAlongZ()
    {
        const D3DVECTOR eye{0.0f, 0.0f, 0.0f};
        const D3DVECTOR target{0.0f, 0.0f, 1.0f};
        const D3DVECTOR up{0.0f, 1.0f, 0.0f};
        D3D_SetPerspective(1.0471976f, 800.0f / 600.0f, 1.0f, 2000.0f);
        D3D_SetLookAt(&eye, &target, &up);
    }

    void Frame()
    {
        registry.UpdateAllEffects(kStep);
        g_EffectCamera->Begin();
        registry.DrawEffectLayer(2, 0xFFFFFFFF, false);
        g_EffectCamera->End();
        glFinish();
    }

    EffectRegistryScope registry;
    D3DTexture* texture = nullptr;
};

class RainScene : public Stage {
public:
    RainScene()
    {
        // Rain lives about 1.1 / speed seconds; 200 x density spawn a second.
        SetSceneMgrInfo(3, 1.0f, 2.0f, 18.0, nullptr);
        SetSceneMgrCamera(0.0, 0.0f, 0.0f, 0.0f);
        StartSceneMgr(true, 0x80000000u);
        g_SceneMgr->m_texture = texture;
        texture->m_references++;
        registry.UpdateAllEffects(0.0);
        for (int i = 0; i < 60; ++i)
            Frame();
    }

    int Live() const
    {
        return static_cast<int>(std::count_if(g_SceneMgr->m_particles.begin(), g_SceneMgr->m_particles.end(),
                                              [](const CBillboard* p) { return p != nullptr && (p->m_flags & 1); }));
    }

    // The live particles' vertices as the scene builds them.
    void BuildRaw()
    {
        LookAlongZ();
        g_EffectCamera->Begin();
        vertices.resize(g_SceneMgr->m_particles.size() * 4);
        size_t built = 0;
        for (CBillboard* particle : g_SceneMgr->m_particles)
            if (particle->m_flags & 1)
                built += particle->BuildVertices(&vertices[built]);
        vertices.resize(built);
        g_EffectCamera->End();
    }

    void RawFrame()
    {
        IDirect3DDevice9* device = g_D3DApplication->m_device;
        device->SetFVF(kParticleScreenFvf);
        D3D_SetTexture(g_D3DApplication, 0, texture);
        for (size_t first = 0; first < vertices.size(); first += kBatchVertices) {
            const auto count = static_cast<UINT>(std::min<size_t>(kBatchVertices, vertices.size() - first));
            device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, count, count / 2, GetQuadIndices(), D3DFMT_INDEX16,
                                           &vertices[first], sizeof(ParticleScreenVertex));
        }
        glFinish();
    }

    std::vector<ParticleScreenVertex> vertices;
};

class BoltScene : public Stage {
public:
    BoltScene()
    {
        for (int i = 0; i < kBolts; ++i) {
            const float x = static_cast<float>(i % 10) * 4.0f - 18.0f;
            const float y = static_cast<float>(i / 10) * 3.0f - 13.0f;
            CLightningVolt* bolt =
                NewLightningVolt(1e9, D3DXVECTOR3(x, y + 6.0f, 40.0f), D3DXVECTOR3(x + 1.0f, y + 3.0f, 40.0f),
                                 D3DXVECTOR3(x, y, 40.0f), 0.3f, true, 0.4f, kThunderMaxSegments);
            bolt->m_texture = texture;
            texture->m_references++;
            bolts.push_back(bolt);
        }
        registry.UpdateAllEffects(0.0);
    }

    // One strip per bolt through its points, widened across the screen.
    void BuildRaw()
    {
        g_EffectCamera->Begin();
        for (const CLightningVolt* bolt : bolts)
            strips.push_back(RawBoltStrip(*bolt, *g_EffectCamera));
        g_EffectCamera->End();
    }

    void RawFrame()
    {
        IDirect3DDevice9* device = g_D3DApplication->m_device;
        device->SetFVF(kParticleScreenFvf);
        D3D_SetTexture(g_D3DApplication, 0, texture);
        for (const std::vector<ParticleScreenVertex>& strip : strips)
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, static_cast<UINT>(strip.size() - 2), strip.data(),
                                    sizeof(ParticleScreenVertex));
        glFinish();
    }

    std::vector<CLightningVolt*> bolts;
    std::vector<std::vector<ParticleScreenVertex>> strips;
};

void RainSceneFrame(benchmark::State& state)
{
    RainScene scene;
    for (auto _ : state)
        scene.Frame();
    state.counters["live"] = scene.Live();
}
BENCHMARK(RainSceneFrame)->Name("RainScene")->Unit(benchmark::kMillisecond);

void RainRawBatches(benchmark::State& state)
{
    RainScene scene;
    scene.BuildRaw();
    for (auto _ : state)
        scene.RawFrame();
    state.counters["vertices"] = static_cast<double>(scene.vertices.size());
}
BENCHMARK(RainRawBatches)->Unit(benchmark::kMillisecond);

void FlickeringBolts(benchmark::State& state)
{
    BoltScene scene;
    for (auto _ : state)
        scene.Frame();
}
BENCHMARK(FlickeringBolts)->Unit(benchmark::kMillisecond);

void BoltRawStrips(benchmark::State& state)
{
    BoltScene scene;
    scene.BuildRaw();
    for (auto _ : state)
        scene.RawFrame();
}
BENCHMARK(BoltRawStrips)->Unit(benchmark::kMillisecond);

} // namespace
