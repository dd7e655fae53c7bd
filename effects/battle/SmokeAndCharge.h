// Two emitters the heavy hits build on: a ring of smoke spreading out and
// rising, and a charge-up of thin particles at one point.
#pragma once

#include "effects/Emitter.h"
#include "platform/d3dx9/D3DX9Math.h"

namespace efEffect {

// Emits for 0.6 s while the ring grows from the start to the end radius.
class CSmoke : public CEmitter {
public:
    // A period of 0 emits nothing.
    CSmoke(const D3DXVECTOR3& position, float scale, double period, float startRadius, float endRadius,
           D3DCOLOR color);
    bool Update(double step) override;

    EffectResourceList m_resources;
    D3DXVECTOR3 m_position;
    float m_scale;
    double m_period;
    float m_startRadius;
    float m_endRadius;
    D3DCOLOR m_color;
    uint32_t m_alpha;
};

// Needles that thin to nothing, or (open mode) slivers that open up.
class CConcentrate : public CEmitter {
public:
    // A period of 0 emits nothing.
    CConcentrate(double duration, double period, const D3DXVECTOR3& position, float width, float length,
                 D3DCOLOR color, bool needle);
    bool Update(double step) override;

    EffectResourceList m_resources;
    double m_duration;
    double m_period;
    D3DXVECTOR3 m_position;
    float m_width;
    float m_length;
    D3DCOLOR m_color;
    bool m_needle;
};

} // namespace efEffect
