// One batcher per effect layer owns, times and draws that layer's
// billboards: their vertices go into one shared array, and each run of
// billboards with the same texture, depth flag and vertex format is drawn
// as one indexed draw of up to 256 quads.
#pragma once

#include <cstdint>

#include "render/Billboard.h"
#include "render/Effect.h"
#include "render/IndexSlotPool.h"
#include "render/ParticleVertices.h"

constexpr int kBatchQuads = 256;
constexpr int kBatchVertices = kBatchQuads * 4;

// Shared by every layer: only one batcher draws at a time.
extern uint8_t g_BillboardVertices[kBatchVertices * sizeof(ParticleScreenVertex)];
extern uint32_t g_BillboardVertexCount; // queued, not yet drawn
// Quad q gives 4q, 4q+1, 4q+2, 4q+2, 4q+1, 4q+3; 0xFFFF first until filled.
extern uint16_t g_QuadIndices[kBatchQuads * 6];
// g_QuadIndices, filled on first use.
const uint16_t* GetQuadIndices();

class CVertexMgr;
// The batcher of each layer, or null.
extern CVertexMgr* g_VertexMgrTable[kEffectLayerCount];

class CVertexMgr : public CEffect {
public:
    // Registers itself under the layer and enters the table.
    explicit CVertexMgr(int32_t layer);
    // Deletes its billboards except the kept ones.
    ~CVertexMgr() override;

    // Holds the billboard: the lowest free slot with the flag, else the most
    // recently freed one or a new one. A billboard already held is returned
    // as it is.
    CBillboard* Add(CBillboard* billboard, bool lowestFree);

    // Advances and updates every billboard, dropping the dead; false when
    // none is left.
    bool Update(double step) override;
    // Draws the billboards in slot order; false when none is left.
    bool Draw() override;

    IndexSlotPool<CBillboard> m_pool;
    int32_t m_billboardLayer;
    int32_t m_fvf = 0;
    int32_t m_stride = 0;
    uint8_t m_depthTest = 0;
    D3DTexture* m_currentTexture = nullptr; // no reference held

private:
    // Drops a dead billboard from its slot; deletes it unless kept.
    void Remove(CBillboard* billboard);
    void TakeState(const CBillboard& billboard);
    void Flush();
};

// Hands the billboard to its layer's batcher, made when the layer has none.
// Null for a null billboard, and for one that cannot be held (a layer
// outside 0-16, no batcher): that one is deleted unless kept.
CBillboard* AddBillboard(CBillboard* billboard, bool lowestFree);
// AddBillboard, then the effect texture of that name on the billboard; a
// texture that fails to load leaves it untextured.
CBillboard* AddBillboardWithTexture(const char* textureName, CBillboard* billboard, bool lowestFree);
