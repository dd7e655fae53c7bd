/*
 * Keeps the billboards of an effect layer in slots, advances them and draws them in batches.
 * AddBillboard finds or makes the layer's CVertexMgr and puts the billboard in its pool. Update
 * gives each billboard its time step and removes those that report their end. Draw gathers
 * vertices in one array shared by all layers, and Flush sends them off whenever the state changes
 * or the array is full. Because of the shared array and count, a Draw has to finish before another
 * layer's begins.
 */
#include "render/VertexMgr.h"

#include <new>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/system/Log.h"
#include "render/EffectTextures.h"
#include "render/StateGuards.h"

alignas(16) uint8_t g_BillboardVertices[kBatchVertices * sizeof(ParticleScreenVertex)];
uint32_t g_BillboardVertexCount = 0;
// The marker 0xFFFF can't be mistaken for a real index: the largest is 4 * 255 + 3 = 1023, and a
// filled table starts with 0.
uint16_t g_QuadIndices[kBatchQuads * 6] = {0xFFFF};
CVertexMgr* g_VertexMgrTable[kEffectLayerCount] = {};

namespace {

void FillQuadIndices()
{
    for (int q = 0; q < kBatchQuads; ++q) {
        const auto b = static_cast<uint16_t>(4 * q);
        const uint16_t quad[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                  static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 1),
                                  static_cast<uint16_t>(b + 3)};
        for (int i = 0; i < 6; ++i)
            g_QuadIndices[6 * q + i] = quad[i];
    }
}

// A kept billboard belongs to someone else and survives. Marking it started means that, if it is
// added again, its next Update may use the real step at once.
void DeleteUnlessKept(CBillboard* billboard)
{
    if (billboard->m_flags & kEffectKept)
        billboard->m_flags |= kEffectStarted;
    else
        delete billboard;
}

} // namespace

// Entering the table here is what lets AddBillboard create a batcher without storing the pointer.
// Filling the indices here lets Flush read g_QuadIndices directly.
CVertexMgr::CVertexMgr(int32_t layer) : CEffect(layer, 0xFFFFFFFF, 0xFFFFFFFF, 0.0, kRegisterMode), m_billboardLayer(layer)
{
    g_VertexMgrTable[layer] = this;
    GetQuadIndices();
}

const uint16_t* GetQuadIndices()
{
    if (g_QuadIndices[0] == 0xFFFF)
        FillQuadIndices();
    return g_QuadIndices;
}

CVertexMgr::~CVertexMgr()
{
    for (int32_t i = 0; i < m_pool.Count(); ++i) {
        if (CBillboard* billboard = m_pool[i]) {
            // Kept billboards outlive the pool, so they lose the flag; otherwise a later Add would
            // take them as already held.
            billboard->m_flags &= ~kEffectRegistered;
            if (!(billboard->m_flags & kEffectKept))
                delete billboard;
        }
    }
    // The entry is cleared only if it is still this batcher's, so that another one registered for
    // the layer stays reachable.
    if (g_VertexMgrTable[m_billboardLayer] == this)
        g_VertexMgrTable[m_billboardLayer] = nullptr;
}

CBillboard* CVertexMgr::Add(CBillboard* billboard, bool lowestFree)
{
    if (billboard->m_flags & kEffectRegistered)
        return billboard;
    billboard->m_poolIndex = lowestFree ? m_pool.AddLowestFree(billboard) : m_pool.Add(billboard);
    billboard->m_flags |= kEffectRegistered;
    return billboard;
}

// The slot is freed first, because m_poolIndex can't be read once the billboard is deleted.
void CVertexMgr::Remove(CBillboard* billboard)
{
    billboard->m_flags &= ~kEffectRegistered;
    m_pool.Free(billboard->m_poolIndex);
    DeleteUnlessKept(billboard);
}

bool CVertexMgr::Update(double step)
{
    // Afterimages appended during the pass are first updated in the next.
    const int32_t count = m_pool.Count();
    for (int32_t i = 0; i < count; ++i) {
        CBillboard* billboard = m_pool[i];
        if (billboard == nullptr)
            continue;
        // A billboard that is not started yet, or is masked out, is still updated, but with step
        // 0, so its elapsed time stands still.
        const bool moves = (billboard->m_flags & kEffectStarted) && (billboard->m_updateMask & g_EffectUpdateMask);
        const double own = moves ? step : 0.0;
        billboard->m_elapsed += own;
        if (billboard->Update(own))
            billboard->m_flags |= kEffectStarted;
        else
            Remove(billboard);
    }
    return m_pool.HasLive();
}

void CVertexMgr::TakeState(const CBillboard& billboard)
{
    m_currentTexture = billboard.m_texture;
    m_depthTest = billboard.m_depthTest;
    m_fvf = billboard.GetFVF();
    m_stride = billboard.GetStride();
}

void CVertexMgr::Flush()
{
    if (g_BillboardVertexCount == 0)
        return;
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    device->SetFVF(m_fvf);
    D3D_SetTexture(g_D3DApplication, 0, m_currentTexture);
    device->SetRenderState(D3DRS_ZENABLE, m_depthTest != 0);
    // Four vertices make two triangles, hence half the vertex count: 12 vertices are 3 quads and 6
    // triangles.
    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, g_BillboardVertexCount, g_BillboardVertexCount / 2,
                                   g_QuadIndices, D3DFMT_INDEX16, g_BillboardVertices, m_stride);
    g_BillboardVertexCount = 0;
}

bool CVertexMgr::Draw()
{
    if (!m_pool.HasLive() || D3D_CurrentDevice() == nullptr)
        return m_pool.HasLive();
    SamplerStateGuard addressU(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    SamplerStateGuard addressV(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    RenderStateGuard depth(D3DRS_ZENABLE, FALSE);
    RenderStateGuard lighting(D3DRS_LIGHTING, FALSE);
    D3DXMATRIX identity;
    g_D3DApplication->SetTransform(D3DTS_WORLD, D3DXMatrixIdentity(&identity));
    g_BillboardVertexCount = 0;

    // The state is taken from the first billboard to be drawn, so the loop doesn't begin with a
    // change of state.
    int32_t first = 0;
    while (first < m_pool.Count() && (m_pool[first] == nullptr || !(m_pool[first]->m_drawMask & g_EffectDrawMask)))
        ++first;
    if (first < m_pool.Count())
        TakeState(*m_pool[first]);
    for (int32_t i = first; i < m_pool.Count(); ++i) {
        CBillboard* billboard = m_pool[i];
        if (billboard == nullptr || !(billboard->m_drawMask & g_EffectDrawMask))
            continue;
        // One added since the last update shows its start values; its first
        // update proper still runs with step 0.
        if (!(billboard->m_flags & kEffectStarted) && !billboard->Update(0.0)) {
            Remove(billboard);
            continue;
        }
        // The full test is an equality, so BuildVertices must return counts that land exactly on
        // 1024; CTriangle returns 0 or 4.
        if (billboard->m_texture != m_currentTexture || billboard->m_depthTest != m_depthTest ||
            billboard->GetFVF() != m_fvf || g_BillboardVertexCount == kBatchVertices) {
            // Flush comes before TakeState, since the queued vertices still need the old texture,
            // format and stride.
            Flush();
            TakeState(*billboard);
        }
        g_BillboardVertexCount += billboard->BuildVertices(g_BillboardVertices + m_stride * g_BillboardVertexCount);
    }
    Flush();
    return m_pool.HasLive();
}

CBillboard* AddBillboard(CBillboard* billboard, bool lowestFree)
{
    if (billboard == nullptr)
        return nullptr;
    const int32_t layer = billboard->m_layer;
    if (layer < 0 || layer >= kEffectLayerCount) {
        LogPrintf("AddBillboard: layer %d is outside 0-%d; the billboard is dropped", layer, kEffectLayerCount - 1);
        DeleteUnlessKept(billboard);
        return nullptr;
    }
    if (g_VertexMgrTable[layer] == nullptr && new (std::nothrow) CVertexMgr(layer) == nullptr) {
        DeleteUnlessKept(billboard);
        return nullptr;
    }
    return g_VertexMgrTable[layer]->Add(billboard, lowestFree);
}

CBillboard* AddBillboardWithTexture(const char* textureName, CBillboard* billboard, bool lowestFree)
{
    // A refused billboard may already be deleted, so it is not touched again.
    if (AddBillboard(billboard, lowestFree) == nullptr)
        return nullptr;
    D3DTexture* texture = nullptr;
    // The old texture is released only once the new one has loaded; on failure the billboard keeps
    // what it had.
    if (LoadEffectTexture(&texture, textureName, 0)) {
        if (billboard->m_texture != nullptr)
            billboard->m_texture->Release();
        billboard->m_texture = texture;
    }
    return billboard;
}
