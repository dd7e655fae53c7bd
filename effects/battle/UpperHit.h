// The rising hit: a ring, smoke, a fountain of embers, a warm light, a
// column of bursts climbing above the blow and a spray of spark streaks;
// and the small burst of the column, which scatters sparks near its end.
#pragma once

#include "effects/Emitter.h"
#include "platform/d3dx9/D3DX9Math.h"

namespace efEffect {

class CUpperHitEx : public CEmitter {
public:
    CUpperHitEx(const D3DXVECTOR3& position, float size, bool playSounds);
    // A burst per 0.05 s crossed, ending once the column's progress reaches
    // 1; a streak per 0.01 s for the first 0.25 s.
    bool Update(double step) override;

    D3DXVECTOR3 m_position;
    float m_size;
    unsigned m_burstCount = 0;
};

class CTwinkleBom : public CEmitter {
public:
    CTwinkleBom(double lifetime, const D3DXVECTOR3& centre, float burstSize, D3DCOLOR color, float sparkRadius);
    // 20 sparks per 0.15 of the lifetime crossed from 0.6 of it on; ends at
    // 0.9 of it.
    bool Update(double step) override;

    double m_lifetime;
    D3DXVECTOR3 m_centre;
    float m_burstSize;
    D3DCOLOR m_color;
    float m_sparkRadius;
};

} // namespace efEffect

// Size 6 with its six sounds.
efEffect::CUpperHitEx* SpawnUpperHitEx(const D3DXVECTOR3& position);
