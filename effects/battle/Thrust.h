// The piercing thrust (cones, marching rings and stretching tubes driven
// along the blow) and the spear impact (three camera-facing shock rings),
// with the tube models that these and the skill beams are built from.
#pragma once

#include <cstdint>

#include "effects/Emitter.h"
#include "platform/d3d9/D3D9Types.h"
#include "platform/d3dx9/D3DX9Math.h"

class CEffectModel;

namespace efEffect {

class CHitThrust2 : public CEmitter {
public:
    // `direction` is a unit vector; variant 0 is red, 1 blue.
    CHitThrust2(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float size, uint8_t variant);
    // Cones at 0.01 s, a ring per 0.09 s and four tubes 0.07 s apart; ends
    // at 0.35 s, or at once when a mesh cannot be built.
    bool Update(double step) override;

    EffectResourceList m_resources;
    D3DXVECTOR3 m_position;
    D3DXVECTOR3 m_direction;
    float m_size;
    uint32_t m_tubesMade = 0;
    uint8_t m_variant;

private:
    bool MakeCones();
    bool MakeRing();
    bool MakeTube();
};

class CGungnirHit : public CEmitter {
public:
    CGungnirHit(const D3DXVECTOR3& position, float size);
    // A shock ring per 0.04 s crossed; false with the third.
    bool Update(double step) override;

    D3DXVECTOR3 m_position;
    float m_size;
    uint32_t m_ringsMade = 0;
};

} // namespace efEffect

// A ring growing flat to `finalSize` (SqrtEase), graded from one colour to
// the other, turned onto `direction` when given and then to face the camera.
CEffectModel* SpawnShockWave(double lifetime, const D3DXVECTOR3& position, float finalSize, D3DCOLOR firstColor,
                             D3DCOLOR secondColor, const D3DXVECTOR3* direction, float textureHeight);
// `direction` need not be a unit vector.
efEffect::CHitThrust2* SpawnHitThrustRed(const D3DXVECTOR3& position, const D3DXVECTOR3& direction);
efEffect::CHitThrust2* SpawnHitThrustBlue(const D3DXVECTOR3& position, const D3DXVECTOR3& direction);
efEffect::CGungnirHit* SpawnGungnirHit(const D3DXVECTOR3& position);
