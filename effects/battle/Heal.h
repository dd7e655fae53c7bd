// The recovery shown on a unit: a double spiral of sparkling crosses rising
// round it and bursting from its top, then for the larger heals a few
// bursts of twinkling crosses round its body.
#pragma once

#include "effects/Emitter.h"
#include "platform/d3dx9/D3DX9Math.h"

class CBillboard;

namespace efEffect {

class CHeal : public CEmitter {
public:
    // `twinkles` bursts follow the spiral (0 for none).
    CHeal(const D3DXVECTOR3& position, float scale, D3DCOLOR color, bool playSounds, int twinkles);
    // The spiral for 0.7 s of clock, then with twinkles the clock restarts
    // for one burst per 0.1 s; ends with the last burst.
    bool Update(double step) override;

    EffectResourceList m_resources;
    D3DXVECTOR3 m_position;
    float m_scale;
    D3DCOLOR m_rgb;
    uint32_t m_alpha;
    bool m_playSounds;
    int32_t m_twinkleCount;
    int32_t m_phase = 0;
    int32_t m_burstsDone = 0;

private:
    bool UpdateSpiral(double step);
    bool UpdateTwinkles(double step);
    // One "cross_00" sparkle blinking five times; null when not added.
    CBillboard* SpawnSparkleAt(const D3DXVECTOR3& at);
};

} // namespace efEffect

// A cross swelling to `size` and back with a faint circle behind it at a
// third of the colour's alpha; returns the circle, null when not added.
CBillboard* SpawnHealTwinkle(double lifetime, const D3DXVECTOR3& position, float size, float rotation,
                             D3DCOLOR color);
// Heals of three sizes in three colours at the target position.
efEffect::CHeal* SpawnHealYellowS(const D3DXVECTOR3& position);
efEffect::CHeal* SpawnHealYellowM(const D3DXVECTOR3& position);
efEffect::CHeal* SpawnHealYellowL(const D3DXVECTOR3& position);
efEffect::CHeal* SpawnHealBlueS(const D3DXVECTOR3& position);
efEffect::CHeal* SpawnHealBlueM(const D3DXVECTOR3& position);
efEffect::CHeal* SpawnHealBlueL(const D3DXVECTOR3& position);
efEffect::CHeal* SpawnHealPurpleM(const D3DXVECTOR3& position);
