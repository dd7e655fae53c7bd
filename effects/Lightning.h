// Lightning bolts: a jagged path from a start through a middle point to an
// end, drawn as a ribbon that faces the screen and re-jittered at intervals.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "render/Effect.h"

class D3DTexture;

constexpr int kThunderMaxSegments = 32;

// One bolt; it lives until its owner deletes it.
class CEffectThunder : public CEffect {
public:
    // Registers on the layer; call Generate to build the path.
    CEffectThunder(const D3DXVECTOR3& start, const D3DXVECTOR3& middle, const D3DXVECTOR3& end, float width,
                   float jitter, int segments, double rejitterInterval, int32_t layer);
    // Releases the texture.
    ~CEffectThunder() override;

    // Clamps the segment count to 1..32, rebuilds the smooth path when the
    // count changed, then jitters the inner points and slides the texture.
    bool Generate();
    // Re-jitters whenever the time crosses a multiple of the interval.
    bool Update(double step) override;
    // The ribbon through the effect camera: one strip per run of points in
    // front of the camera.
    bool Draw() override;

    int32_t m_builtSegments = -1;
    D3DXVECTOR3 m_basePath[kThunderMaxSegments + 1];
    D3DXVECTOR3 m_points[kThunderMaxSegments + 1];
    D3DTexture* m_texture = nullptr;
    D3DXVECTOR3 m_start, m_middle, m_end;
    float m_width;  // world units at distance 1
    float m_jitter; // radius of the inner points' offsets
    int32_t m_segments;
    double m_rejitterInterval; // seconds; 0 = never
    D3DCOLOR m_edgeColor = 0xFFFFA0FF;
    float m_uEdge0 = 0.0f;
    float m_vStart = 0.0f;
    float m_uEdge1 = 0.25f;
    float m_vEnd = 0.25f;
    int32_t m_drawFirst = 0;
    int32_t m_drawLast;
    uint8_t m_taperEnds = 0;
    D3DCOLOR m_coreColor = 0xFF603EFA;
    uint8_t m_depthTest = 1;
};

// A bolt on layer 2 that fades out over its lifetime and takes its segment
// count and jitter from its length unless given.
class CLightningVolt final : public CEffectThunder {
public:
    CLightningVolt(double lifetime, const D3DXVECTOR3& start, const D3DXVECTOR3& middle, const D3DXVECTOR3& end,
                   float width, bool flicker, float jitter, int segments);

    // False once the lifetime has passed; fades both colours and stops
    // re-jittering after 80 % of it. A bolt without a texture loads its own
    // once: a missing picture is not asked for again every frame.
    bool Update(double step) override;

    double m_lifetime;
    bool m_textureTried = false;
};

CLightningVolt* NewLightningVolt(double lifetime, const D3DXVECTOR3& start, const D3DXVECTOR3& middle,
                                 const D3DXVECTOR3& end, float width, bool flicker, float jitter, int segments);
// A bolt from `height` above the ground point down to it; with bend the
// middle point is pushed sideways.
CLightningVolt* SpawnLightningStrike(double lifetime, const D3DXVECTOR3& ground, float height, float width,
                                     bool flicker, bool bend);
