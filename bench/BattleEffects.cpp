// The heaviest battle effects by peak particle count, each played for 40
// frames of a 60th of a second: spawned, updated and its layers drawn as the
// dungeon draws them, against the same frames' vertices recorded once and
// drawn raw, one draw per run of a texture and one strip per bolt. Neither
// makes model effects, so the baseline holds billboards and bolts only.
// Times are the benchmark thread's CPU time (the rasteriser fills on
// threads of its own); the goal for each pair is 2 or less:
//   RisingHitFrames / RawParticleDraws: the rising hit (kind 14, about 360
//   live particles at 0.3 s);
//   ThunderStormFrames / RawThunderStormDraws: the large thunder storm
//   (kind 7062: 35 strikes of three bolts and a ball lightning each).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/RawBolts.h"
#include "effects/Emitter.h"
#include "effects/Lightning.h"
#include "effects/battle/Thunder.h"
#include "effects/battle/UpperHit.h"
#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/system/Product.h"
#include "engine/system/Random.h"
#include "platform/os/UserFolders.h"
#include "render/EffectCamera.h"
#include "render/VertexMgr.h"
#include "tests/support/EffectRegistryScope.h"
#include "tools/common/HeadlessDevice.h"

namespace {

constexpr int kFrames = 40;
constexpr double kStep = 1.0 / 60;
const int kLayerOrder[] = {0, 3, 1, 2}; // the floor scene's effect passes

// One draw of the baseline: consecutive quads of one texture and format, or
// one bolt's strip.
struct RawRun {
    D3DTexture* texture;
    DWORD fvf;
    UINT stride;
    size_t firstByte;
    UINT quads; // for a strip: its vertices
    bool strip;
};

// What a scene plays: its spawn at the origin and the pictures it shows.
struct SceneEffect {
    void (*spawn)();
    std::vector<const char*> pictures;
};

const SceneEffect kRisingHit{[] { SpawnUpperHitEx(D3DXVECTOR3(0.0f, 1.0f, 0.0f)); },
                             {"ball_02", "ball_03", "circle_11", "explo_00", "smoke_00", "spark_ball"}};
const SceneEffect kThunderStorm{[] { SpawnThunderL(D3DXVECTOR3(0.0f, 0.0f, 0.0f)); },
                                {"thunder_00", "thunder_04", "circle_11", "ball_02"}};

struct RawFrame {
    std::vector<uint8_t> vertices;
    std::vector<RawRun> runs;
};

class EffectScene {
public:
    explicit EffectScene(const SceneEffect& effect) : m_effect(effect)
    {
        platform::SetProgramFolder(TAMARO_SOURCE_DIR "/sample/archives/bmp.pak");
        const std::string subFolder = std::string(kMakerKey) + "\\" + kProductKey;
        SetDataPathTable(g_AssetKinds, subFolder.c_str());
        MakeHeadlessDevice(800, 600, true);
        const D3DVIEWPORT9 viewport{0, 0, 800, 600, 0.0f, 1.0f};
        g_D3DApplication->SetViewport(&viewport);
        const D3DVECTOR eye{0.0f, 30.0f, -60.0f};
        const D3DVECTOR target{0.0f, 5.0f, 0.0f};
        const D3DVECTOR up{0.0f, 1.0f, 0.0f};
        D3D_SetPerspective(0.7853982f, 800.0f / 600.0f, 1.0f, 300.0f);
        D3D_SetLookAt(&eye, &target, &up);
        g_D3DApplication->m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        // Held for the whole run, so that the frames measure updating and
        // drawing rather than reading the pictures again.
        for (const char* picture : m_effect.pictures)
            m_pictures.Preload(picture);
    }
    ~EffectScene()
    {
        m_registry.ClearAllEffects();
        m_pictures.Clear();
        for (RawFrame& frame : m_raw) {
            for (RawRun& run : frame.runs) {
                if (run.texture != nullptr)
                    run.texture->Release();
            }
        }
        ReleaseHeadlessDevice();
    }

    // The whole effect, from a fixed random state; with `record`, each
    // frame's vertices are kept for the raw draws.
    void Play(bool record)
    {
        g_Random = CRandom{123456789, 362436069, 521288629, 88675123};
        m_effect.spawn();
        m_registry.UpdateAllEffects(0.0);
        for (int frame = 0; frame < kFrames; ++frame) {
            m_registry.UpdateAllEffects(kStep);
            g_EffectCamera->Begin();
            if (record)
                m_raw.push_back(Record());
            for (int layer : kLayerOrder)
                m_registry.DrawEffectLayer(layer, 0xFFFFFFFF, true);
            g_EffectCamera->End();
            glFinish();
        }
        m_registry.ClearAllEffects();
    }

    void DrawRaw()
    {
        IDirect3DDevice9* device = g_D3DApplication->m_device;
        for (const RawFrame& frame : m_raw) {
            for (const RawRun& run : frame.runs) {
                device->SetFVF(run.fvf);
                D3D_SetTexture(g_D3DApplication, 0, run.texture);
                if (run.strip) {
                    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, run.quads - 2, frame.vertices.data() + run.firstByte,
                                            run.stride);
                    continue;
                }
                device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, run.quads * 4, run.quads * 2, m_indices.data(),
                                               D3DFMT_INDEX32, frame.vertices.data() + run.firstByte, run.stride);
            }
            glFinish();
        }
    }

    size_t MostQuads() const
    {
        size_t most = 0;
        for (const RawFrame& frame : m_raw) {
            size_t quads = 0;
            for (const RawRun& run : frame.runs)
                quads += run.strip ? 0 : run.quads;
            most = std::max(most, quads);
        }
        return most;
    }

    int MostBolts() const
    {
        size_t most = 0;
        for (const RawFrame& frame : m_raw)
            most = std::max<size_t>(most, std::count_if(frame.runs.begin(), frame.runs.end(),
                                                        [](const RawRun& run) { return run.strip; }));
        return static_cast<int>(most);
    }

    void BuildIndices()
    {
        for (uint32_t b = 0; b < MostQuads() * 4; b += 4)
            m_indices.insert(m_indices.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
    }

private:
    // The vertices of every live particle in drawing order, cut into runs
    // where the texture or the format changes, and each layer's bolts.
    RawFrame Record()
    {
        RawFrame frame;
        for (int layer : kLayerOrder) {
            RecordBolts(layer, &frame);
            const CVertexMgr* batcher = g_VertexMgrTable[layer];
            for (int32_t i = 0; batcher != nullptr && i < batcher->m_pool.Count(); ++i) {
                CBillboard* particle = batcher->m_pool[i];
                if (particle == nullptr)
                    continue;
                const UINT stride = static_cast<UINT>(particle->GetStride());
                const size_t at = frame.vertices.size();
                frame.vertices.resize(at + 4 * stride);
                if (particle->BuildVertices(frame.vertices.data() + at) == 0) {
                    frame.vertices.resize(at);
                    continue;
                }
                const DWORD fvf = static_cast<DWORD>(particle->GetFVF());
                if (frame.runs.empty() || frame.runs.back().texture != particle->m_texture ||
                    frame.runs.back().fvf != fvf) {
                    if (particle->m_texture != nullptr)
                        ++particle->m_texture->m_references;
                    frame.runs.push_back({particle->m_texture, fvf, stride, at, 0, false});
                }
                ++frame.runs.back().quads;
            }
        }
        return frame;
    }

    static void RecordBolts(int layer, RawFrame* frame)
    {
        for (int i = 0; i < g_EffectRegistry.m_slots.Count(); ++i) {
            const auto* bolt = dynamic_cast<const CEffectThunder*>(g_EffectRegistry.m_slots[i]);
            if (bolt == nullptr || bolt->m_layer != layer || bolt->m_segments != bolt->m_builtSegments)
                continue;
            const std::vector<ParticleScreenVertex> strip = RawBoltStrip(*bolt, *g_EffectCamera);
            const size_t at = frame->vertices.size();
            const auto* bytes = reinterpret_cast<const uint8_t*>(strip.data());
            frame->vertices.insert(frame->vertices.end(), bytes, bytes + strip.size() * sizeof(ParticleScreenVertex));
            if (bolt->m_texture != nullptr)
                ++bolt->m_texture->m_references;
            frame->runs.push_back({bolt->m_texture, kParticleScreenFvf, sizeof(ParticleScreenVertex), at,
                                   static_cast<UINT>(strip.size()), true});
        }
    }

    const SceneEffect& m_effect;
    EffectRegistryScope m_registry;
    EffectResourceList m_pictures;
    std::vector<RawFrame> m_raw;
    std::vector<uint32_t> m_indices;
};

void EffectFrames(benchmark::State& state, const SceneEffect& effect)
{
    EffectScene scene(effect);
    for (auto _ : state)
        scene.Play(false);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void RawEffectDraws(benchmark::State& state, const SceneEffect& effect)
{
    EffectScene scene(effect);
    scene.Play(true);
    scene.BuildIndices();
    state.counters["most_quads"] = static_cast<double>(scene.MostQuads());
    state.counters["most_bolts"] = scene.MostBolts();
    for (auto _ : state)
        scene.DrawRaw();
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void RisingHitFrames(benchmark::State& state) { EffectFrames(state, kRisingHit); }
BENCHMARK(RisingHitFrames)->Unit(benchmark::kMillisecond);
void RawParticleDraws(benchmark::State& state) { RawEffectDraws(state, kRisingHit); }
BENCHMARK(RawParticleDraws)->Unit(benchmark::kMillisecond);
void ThunderStormFrames(benchmark::State& state) { EffectFrames(state, kThunderStorm); }
BENCHMARK(ThunderStormFrames)->Unit(benchmark::kMillisecond);
void RawThunderStormDraws(benchmark::State& state) { RawEffectDraws(state, kThunderStorm); }
BENCHMARK(RawThunderStormDraws)->Unit(benchmark::kMillisecond);

} // namespace
