// A thrust-like hit from the attacker towards the target: narrow cones
// shooting along the direction, then spinning bands and a ring.
#pragma once

#include "effects/Emitter.h"
#include "platform/d3dx9/D3DX9Math.h"

namespace efEffect {

class CHitFloat2 : public CEmitter {
public:
    CHitFloat2(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float size, bool playSounds);

    // Runs on a clock scaled by the speed: cones every 0.09 while it is
    // below 0.43, then a stage of bands and a ring every 0.15; ends with the
    // third stage.
    bool Update(double step) override;

    D3DXVECTOR3 m_position;
    D3DXVECTOR3 m_direction; // unit
    float m_size;
    int m_stage = 0;
    double m_speed = 1.2;

private:
    void EmitCone();
    void EmitStage();
};

} // namespace efEffect

// Cues, then the hit 4 units from the attacker towards the target.
efEffect::CHitFloat2* SpawnHitFloat2(const D3DXVECTOR3& position, const D3DXVECTOR3& target);
