// The fire family: a column of flame on the ground, a trail of flame from one
// point to another (with the spear trail beside it in one variant) and a jet
// of flame breathed from a boss model's "Null_fire" frame.
#pragma once

#include "effects/Emitter.h"
#include "platform/d3dx9/D3DX9Math.h"

class D3DObject;

namespace efEffect {

// Flames for 0.5 s on the ground under the position, and with a ring size
// two flat rings and flame cylinders at the first two 0.1 s marks.
class CFire : public CEmitter {
public:
    // The position's height is dropped: fire burns on the ground plane.
    CFire(const D3DXVECTOR3& position, float flameSize, float ringSize);
    bool Update(double step) override;

    EffectResourceList m_resources;
    D3DXVECTOR3 m_ground;
    float m_flameSize;
    float m_ringSize; // 0: no rings
    int32_t m_ringsMade = 0;
};

// Three flames per 0.01 s along the line from start to end, reached after
// the travel time; a travel time of 0 or less arrives at once.
class CMoveFire : public CEmitter {
public:
    CMoveFire(double travelTime, const D3DXVECTOR3& start, const D3DXVECTOR3& end, float flameSize, D3DCOLOR color);
    // Ends in the update that reaches the end point.
    bool Update(double step) override;

    EffectResourceList m_resources;
    double m_travelTime;
    D3DXVECTOR3 m_start;
    D3DXVECTOR3 m_end;
    float m_flameSize;
    D3DCOLOR m_color;
};

// Flames breathed along the "Null_fire" frame's forward axis, tipped down.
// Holds its own reference on the model, so the model outlives its unit for
// as long as the flare needs it.
class CFlare : public CEmitter {
public:
    // `model` must not be null. Durations below 0.5 s last 0.5 s.
    CFlare(double duration, D3DObject* model, float flameSize);
    ~CFlare() override;
    // Ends at once on a model without the frame.
    bool Update(double step) override;

    EffectResourceList m_resources;
    double m_duration;
    D3DObject* m_model;
    float m_flameSize;
};

// Spear-head cones laid one by one along the trail, each thinner than the
// one before; a travel time of 0 or less lays all of them at once.
class CGungnirPitch : public CEmitter {
public:
    // `direction` is a unit vector.
    CGungnirPitch(double travelTime, const D3DXVECTOR3& start, const D3DXVECTOR3& direction, float distance,
                  float thickness);
    // Ends with the last segment, or when a cone cannot be built.
    bool Update(double step) override;

    double m_interval;
    double m_travelTime;
    D3DXVECTOR3 m_start;
    D3DXVECTOR3 m_direction;
    float m_reach;
    float m_thickness;
    int32_t m_segmentCount;
    int32_t m_segmentsMade = 0;

private:
    bool LaySegment();
};

} // namespace efEffect

// A spark burst and flames on the ground at the position, growing from S to
// L; M and L add rings.
efEffect::CFire* SpawnFireS(const D3DXVECTOR3& position);
efEffect::CFire* SpawnFireM(const D3DXVECTOR3& position);
efEffect::CFire* SpawnFireL(const D3DXVECTOR3& position);
// Trails of flame from start to end in the travel time.
efEffect::CMoveFire* SpawnMoveFireRed(double travelTime, const D3DXVECTOR3& start, const D3DXVECTOR3& end,
                                      float flameSize);
efEffect::CMoveFire* SpawnMoveFireBlue(double travelTime, const D3DXVECTOR3& start, const D3DXVECTOR3& end,
                                       float flameSize);
// The spear trail, then a blue-violet trail of flame over it.
efEffect::CMoveFire* SpawnMoveFireSpear(double travelTime, const D3DXVECTOR3& start, const D3DXVECTOR3& end,
                                        float flameSize);
// A one-second flare from the model, or from the first boss mesh on the
// floor when `model` is null; null when there is neither.
efEffect::CFlare* SpawnFlare(D3DObject* model);
