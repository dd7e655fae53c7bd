// A particle: a screen-facing textured quad that lives for a fixed time and
// animates its description through seven tracks. Billboards are owned,
// timed and drawn in batches by their layer's CVertexMgr (VertexMgr.h).
#pragma once

#include <cstdint>

#include "render/Effect.h"
#include "render/PrimitiveDesc.h"
#include "render/TrackFunctions.h"

class D3DTexture;

class CBillboard {
public:
    CBillboard(const SPrimitiveDesc& description, double lifetime, int32_t layer);
    // Copies every field; the texture pointer is shared and the caller adds
    // its reference.
    CBillboard(const CBillboard& other) = default;
    CBillboard& operator=(const CBillboard&) = delete;
    // Releases the texture.
    virtual ~CBillboard();

    // The batcher has already advanced the elapsed time; false once the
    // lifetime is over (no track is evaluated then).
    virtual bool Update(double step);
    // Draws this one particle at once; false when it built no vertices.
    virtual bool Draw();
    // Writes the vertices at `vertices` (GetStride bytes apart); returns 0
    // or 4.
    virtual int BuildVertices(void* vertices);
    virtual int GetFVF() const;
    virtual int GetStride() const;

    int32_t m_poolIndex = -1;
    int32_t m_layer;
    SPrimitiveDesc m_initial;
    double m_lifetime;
    float m_initialAlpha;
    uint32_t m_flags = 0; // kEffectRegistered (held by a batcher), kEffectStarted, kEffectKept
    uint32_t m_updateMask = 1;
    uint32_t m_drawMask = 1;
    double m_elapsed = 0.0;
    D3DTexture* m_texture = nullptr;
    uint8_t m_depthTest = 1;
    SPrimitiveDesc m_current;

    BillboardTrack<3> m_positionTrack;
    BillboardTrack<2> m_sizeTrack;  // half width, half height
    BillboardTrack<2> m_pivotTrack;
    BillboardTrack<1> m_angleTrack;
    BillboardTrack<4> m_colorTrack; // red, green, blue, alpha
    BillboardTrack<1> m_alphaTrack; // wins over the colour track's alpha
    BillboardTrack<4> m_textureTrack;

protected:
    // Builds into local memory and draws the one particle; false when empty.
    bool DrawImmediate(D3DPRIMITIVETYPE type, UINT primitiveCount);
};
