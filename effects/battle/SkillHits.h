// Two characters' skill hits: three rotating hits stacked upwards over
// ground waves, and a burst of flat light streaks after a red hit spark.
#pragma once

#include "effects/Emitter.h"
#include "platform/d3dx9/D3DX9Math.h"

namespace efEffect {

class CTsubakiSkill3 : public CEmitter {
public:
    // The first rotating hit and ground wave at once.
    CTsubakiSkill3(const D3DXVECTOR3& position, float size, D3DCOLOR color);

    // One more hit 1.5 higher per 0.02 s crossed (a second ground wave with
    // the last); ends with the third, however long the step.
    bool Update(double step) override;

    D3DXVECTOR3 m_position;
    D3DXVECTOR3 m_ground; // below the position, just above the floor
    float m_size;
    D3DCOLOR m_color;
    int m_stage = 0;
};

class CKaedeSkill1 : public CEmitter {
public:
    explicit CKaedeSkill1(const D3DXVECTOR3& position);

    // One streak per 0.04 s crossed; ends with the third.
    bool Update(double step) override;

    D3DXVECTOR3 m_position;
    int m_emitted = 0;
};

} // namespace efEffect

efEffect::CTsubakiSkill3* SpawnTsubakiSkill3(const D3DXVECTOR3& position);
// The red hit spark of scale 6, then the streaks.
efEffect::CKaedeSkill1* SpawnKaedeSkill1(const D3DXVECTOR3& position);
