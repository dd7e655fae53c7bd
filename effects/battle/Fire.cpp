/*
 * Makes the two building blocks of the fire effects, a flying flame and a growing ground quad.
 * Both set their tracks after the particle has been added and report a failed add to the caller.
 */
#include "effects/battle/Fire.h"

#include "effects/ParticleParts.h"
#include "engine/system/Random.h"
#include "render/VertexMgr.h"

CBillboard* SpawnFlame(const D3DXVECTOR3& position, double lifetime, float size, D3DCOLOR color,
                       const D3DXVECTOR3* bias, bool depthTest, double startClock, uint32_t masks, int layer)
{
    const float width = RandomFloatBetween(0.4f, 0.6f) * size;
    const float angle = RandomFloatUpTo(kTwoPi);
    const float reach = RandomFloatUpTo(5.0f);
    const D3DXVECTOR3 heading = RandomDirectionXZ();
    D3DXVECTOR3 velocity(heading.x * reach * size, size, heading.z * reach * size);
    const float brake = RandomFloatBetween(-1.6f, -1.3f);
    const float climb = RandomFloatBetween(5.0f, 8.0f);
    // The sideways pull opposes the heading in proportion to its speed, while the upward pull
    // depends on size alone.
    D3DXVECTOR3 acceleration(brake * velocity.x, climb * size, brake * velocity.z);
    if (bias != nullptr) {
        // The bias pushes at first and then weakens, because part of it is taken off the
        // acceleration.
        velocity += 2.0f * *bias;
        acceleration -= 0.8f * *bias;
    }
    CBillboard* flame = NewBillboard(position, width, width, angle, color, lifetime, layer);
    if (AddBillboardWithTexture("smoke_00", flame, false) == nullptr)
        return nullptr;
    flame->m_depthTest = depthTest ? 1 : 0;
    flame->m_elapsed = startClock;
    flame->m_updateMask = masks;
    flame->m_drawMask = masks;
    // Scaled by the lifetime so the track, run over elapsed seconds, always
    // flies the same path.
    const auto t = static_cast<float>(lifetime);
    // A lifetime of 0.5 doubles the velocity and quadruples the acceleration. The lifetime is a
    // divisor and must not be 0.
    flame->m_positionTrack = Throw(velocity / t, acceleration / (t * t), LinearEase);
    // A flame of size 2 starts 0.8 to 1.2 wide and ends at 1.92 to 2.88.
    flame->m_sizeTrack = GrowTo(2.4f * width, 2.4f * width, LinearEase);
    flame->m_alphaTrack = AlphaEnvelope(0.2f, 0.6f);
    return flame;
}

bool SpawnGroundQuad(const char* textureName, double lifetime, const D3DXVECTOR3& position, float startSize,
                     float endSize, D3DCOLOR color, int layer, EaseFunc ease, bool depthTest)
{
    CPrimitive* quad =
        NewFacingQuad(position, startSize, startSize, color, lifetime, layer, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    quad->m_depthTest = depthTest ? 1 : 0;
    if (AddBillboardWithTexture(textureName, quad, false) == nullptr)
        return false;
    // Growth begins at the start size given to the quad above.
    quad->m_sizeTrack = GrowTo(endSize, endSize, ease);
    quad->m_alphaTrack = AlphaEnvelope(0.0f, 0.7f);
    return true;
}
