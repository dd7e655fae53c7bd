// The explosion: puffs of flame thrown out in rings (or a shell) that grow
// outward over its duration, or scattered inside a ball when it has no end
// radius.
#pragma once

#include <cfloat>

#include "effects/Emitter.h"
#include "platform/d3dx9/D3DX9Math.h"

namespace efEffect {

class CExplode : public CEmitter {
public:
    // The end radius kNoEndRadius scatters every puff within the start radius.
    static constexpr float kNoEndRadius = FLT_MAX;

    CExplode(double duration, const D3DXVECTOR3& position, float particleSize, float startRadius, float endRadius,
             bool spherical, D3DCOLOR color, uint32_t particleMasks, bool depthTest);
    bool Update(double step) override;
    // One flame puff at the point.
    void EmitParticle(const D3DXVECTOR3& at);

    EffectResourceList m_resources;
    double m_duration;
    D3DXVECTOR3 m_position;
    float m_particleSize;
    float m_startRadius;
    float m_endRadius;
    bool m_spherical;
    D3DCOLOR m_color; // RGB; each puff picks its alpha
    uint32_t m_particleMasks;
    int m_emittedCount = 0;
    double m_period;
    bool m_depthTest;
};

} // namespace efEffect

// A flat burst of the size: duration min(0.1 size, 0.8), puffs of max(0.5
// size, 3), out to radius size. Each plays "ef060" and "ef061".
efEffect::CExplode* SpawnExplodeYellow(const D3DXVECTOR3& position, float size);
efEffect::CExplode* SpawnExplodeRed(const D3DXVECTOR3& position, float size);
efEffect::CExplode* SpawnExplodePurple(const D3DXVECTOR3& position, float size);
