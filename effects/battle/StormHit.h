// Three hit effects: the storm burst (shock rings, a spray of red and blue
// sparks and spinning funnels), the impact (a line of rings driven along the
// blow) and the heavy downward hit (ring, explosion, embers and, for large
// hits, sparks).
#pragma once

#include "effects/Emitter.h"
#include "platform/d3dx9/D3DX9Math.h"

namespace efEffect {

class CStormHit : public CEmitter {
public:
    CStormHit(const D3DXVECTOR3& position, float scale, bool playSounds);
    // A second shock ring at 0.1 s; sparks and funnels until 0.25 s.
    bool Update(double step) override;

    double m_duration = 0.25;
    D3DXVECTOR3 m_position;
    float m_scale;
};

class CImpact : public CEmitter {
public:
    // `direction` is a unit vector.
    CImpact(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float size, bool playSounds);
    // A ring per 0.02 s crossed, each further along and smaller; ends with
    // the eighth.
    bool Update(double step) override;

    D3DXVECTOR3 m_position;
    D3DXVECTOR3 m_direction;
    float m_size;
    int32_t m_ringCount = 0;
};

class CDownHitEx : public CEmitter {
public:
    CDownHitEx(const D3DXVECTOR3& position, float scale, bool playSounds);
    // Below scale 2.5 it ends at once; larger hits spray sparks for 0.25 s
    // and end at 0.5 s.
    bool Update(double step) override;

    D3DXVECTOR3 m_position;
    float m_scale;
    int32_t m_spare = 0;
};

} // namespace efEffect

efEffect::CStormHit* SpawnStormHit(const D3DXVECTOR3& position);
// Plays "sb022"; the vector need not be a unit one.
efEffect::CImpact* SpawnImpact(const D3DXVECTOR3& position, const D3DXVECTOR3& toward);
efEffect::CDownHitEx* SpawnDownHitEx(const D3DXVECTOR3& position);
