// Absorbing, shooting and shaking effects: orbs drawn out of a victim that
// gather into the absorber, a single ball shot from one unit at another, and
// a ground shock of three waves.
#pragma once

#include <cstdint>

#include "effects/Emitter.h"
#include "platform/d3d9/D3D9Types.h"
#include "platform/d3dx9/D3DX9Math.h"

class CBillboard;

namespace efEffect {

// Waits for the fastest orb, then leaves a glow at the gather point.
class CEffectSuck : public CEmitter {
public:
    CEffectSuck(double gatherLifetime, double arrivalTime, const D3DXVECTOR3& gatherPoint, float gatherSize,
                D3DCOLOR gatherColor);
    // False in the first update at or past the arrival time, which makes the
    // glow as old as the overshoot.
    bool Update(double step) override;

    double m_gatherLifetime;
    double m_arrivalTime;
    D3DXVECTOR3 m_gatherPoint;
    float m_gatherSize;
    D3DCOLOR m_gatherColor;
};

class CWaveImpact : public CEmitter {
public:
    // Makes the first wave at once.
    CWaveImpact(double waveLifetime, double interval, const D3DXVECTOR3& position, float size, D3DCOLOR colorA,
                D3DCOLOR colorB, int32_t waveLimit);
    // A wave per interval crossed (none for an interval of 0); false once
    // the limit is reached.
    bool Update(double step) override;

    double m_waveLifetime;
    double m_interval;
    D3DXVECTOR3 m_position;
    float m_size;
    D3DCOLOR m_colorA;
    D3DCOLOR m_colorB;
    int32_t m_waveLimit;
    int32_t m_wavesMade = 1;

private:
    void MakeWave() const;
};

} // namespace efEffect

// Twenty orbs fly from `source` over a raised control point into
// `gatherPoint`, where the returned effect makes the glow when the first
// arrives.
efEffect::CEffectSuck* SpawnEffectSuck(const D3DXVECTOR3& source, const D3DXVECTOR3& gatherPoint);
CBillboard* SpawnShotBall(const D3DXVECTOR3& from, const D3DXVECTOR3& to);
efEffect::CWaveImpact* SpawnWaveImpact(const D3DXVECTOR3& position);
