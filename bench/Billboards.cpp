// 10,000 billboards of one texture a frame, advanced by a 60th of a second
// and drawn through their layer's batcher (40 indexed draws of up to 256
// quads), against the same vertices drawn in one raw indexed draw. The ratio
// BatchedBillboards / OneRawDraw is the cost of the tracks, the projection
// and the batching; the goal is 1.5 or less.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <vector>

#include "tools/common/HeadlessDevice.h"
#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/D3DTexture.h"
#include "render/EffectCamera.h"
#include "render/VertexMgr.h"
#include "tests/support/EffectRegistryScope.h"

namespace {

constexpr int kBillboards = 10000;

// Holds the scene both benchmarks draw. The constructor fills the registry with the billboards;
// after that either BatchedFrame updates and draws them each frame, or BuildRawFrame copies their
// vertices once for RawFrame to repeat.
class BillboardScene {
public:
    BillboardScene()
    {
        MakeHeadlessDevice(800, 600);
        const D3DVIEWPORT9 viewport{0, 0, 800, 600, 0.0f, 1.0f};
        g_D3DApplication->SetViewport(&viewport);
        const D3DVECTOR eye{0.0f, 0.0f, -10.0f};
        const D3DVECTOR target{0.0f, 0.0f, 0.0f};
        const D3DVECTOR up{0.0f, 1.0f, 0.0f};
        D3D_SetPerspective(0.7853982f, 800.0f / 600.0f, 1.0f, 100.0f);
        D3D_SetLookAt(&eye, &target, &up);
        D3D_CreateTexture(&m_texture, 16, 16, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
        IDirect3DDevice9* device = g_D3DApplication->m_device;
        // RawFrame sets only the vertex format and the texture, so its blending rests on these
        // states.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        for (int i = 0; i < kBillboards; ++i) {
            // A grid of 100 columns and 100 rows, spread over seven depths: i = 250 gives column
            // 50 and row 2, so x = 0, y = -2.88 and z = 5.
            const D3DXVECTOR3 position(static_cast<float>(i % 100) * 0.08f - 4.0f,
                                       static_cast<float>(i / 100) * 0.06f - 3.0f, static_cast<float>(i % 7));
            SPrimitiveDesc description;
            description.InitBillboard(position, 0.05f, 0.05f, 0.0f, 0xC0FFFFFF, {0.0f, 0.0f, 1.0f, 1.0f});
            auto* billboard = new CBillboard(description, 1e9, 0);
            billboard->m_positionTrack = {InterpolateVector3Rate, LinearEase, {0.0f, 0.001f, 0.0f}, {}};
            billboard->m_texture = m_texture;
            // The pointer is assigned directly, so the count is raised by hand, once per billboard
            // and on top of the scene's own reference.
            ++m_texture->m_references;
            AddBillboard(billboard, false);
        }
        // A step of zero runs one update without advancing time. It is the only update before
        // BuildRawFrame reads the pool.
        m_registry.UpdateAllEffects(0.0);
    }
    // The effects are cleared here because m_registry's destructor runs only after this body, when
    // the device has already been released. The scene's own texture reference also goes before the
    // device.
    ~BillboardScene()
    {
        m_registry.ClearAllEffects();
        m_texture->Release();
        ReleaseHeadlessDevice();
    }

    void BatchedFrame()
    {
        m_registry.UpdateAllEffects(1.0 / 60);
        g_EffectCamera->Begin();
        m_registry.DrawEffectLayer(0, 0xFFFFFFFF, true);
        g_EffectCamera->End();
        // Waits for the drawing to finish, so that an iteration doesn't leave its work to the next
        // one.
        glFinish();
    }

    // The frame's vertices as the batcher builds them, with 32-bit quad
    // indices over all of them.
    void BuildRawFrame()
    {
        g_EffectCamera->Begin();
        const CVertexMgr& batcher = *g_VertexMgrTable[0];
        // Room for four vertices per billboard, 40,000 in all, so the pool must hold no more than
        // kBillboards. Each BuildVertices result moves the write position on, and the second
        // resize cuts off what wasn't filled.
        m_vertices.resize(kBillboards * 4);
        int built = 0;
        for (int32_t i = 0; i < batcher.m_pool.Count(); ++i)
            built += batcher.m_pool[i]->BuildVertices(&m_vertices[built]);
        m_vertices.resize(built);
        g_EffectCamera->End();
        // Two triangles per quad, sharing the edge between its second and third vertices: b = 4
        // gives 4, 5, 6 and 6, 5, 7.
        for (uint32_t b = 0; b < static_cast<uint32_t>(built); b += 4)
            m_indices.insert(m_indices.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
    }

    // Needs BuildRawFrame first. Nothing is updated or projected here, so each call submits the
    // same vertices.
    void RawFrame()
    {
        IDirect3DDevice9* device = g_D3DApplication->m_device;
        device->SetFVF(kParticleScreenFvf);
        D3D_SetTexture(g_D3DApplication, 0, m_texture);
        device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(m_vertices.size()),
                                       static_cast<UINT>(m_indices.size() / 3), m_indices.data(), D3DFMT_INDEX32,
                                       m_vertices.data(), sizeof(ParticleScreenVertex));
        glFinish();
    }

private:
    EffectRegistryScope m_registry;
    D3DTexture* m_texture = nullptr;
    std::vector<ParticleScreenVertex> m_vertices;
    std::vector<uint32_t> m_indices;
};

void BatchedBillboards(benchmark::State& state)
{
    BillboardScene scene;
    for (auto _ : state)
        scene.BatchedFrame();
    state.SetItemsProcessed(state.iterations() * kBillboards);
}
BENCHMARK(BatchedBillboards)->Unit(benchmark::kMillisecond);

void OneRawDraw(benchmark::State& state)
{
    BillboardScene scene;
    // Built before the timed loop, so that only the draw itself is measured.
    scene.BuildRawFrame();
    for (auto _ : state)
        scene.RawFrame();
    state.SetItemsProcessed(state.iterations() * kBillboards);
}
BENCHMARK(OneRawDraw)->Unit(benchmark::kMillisecond);

} // namespace
