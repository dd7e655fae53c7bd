/*
 * Builds effect pieces with ready-made settings, so that callers pass little more than place, size
 * and colour. Two functions make emitters, which go on to spawn particles in their own updates;
 * the others make billboards whose whole course is set here through tracks. The billboard
 * functions keep one order: create, add with a texture, and set the tracks after the add has
 * returned non-null, since the pointer is not used again after a null.
 */
#include "effects/battle/SharedSpawns.h"

#include <new>

#include "effects/Emitter.h"
#include "effects/ParticleParts.h"
#include "effects/battle/SmokeAndCharge.h"
#include "engine/system/Random.h"
#include "render/VertexMgr.h"

efEffect::CConcentrate* SpawnConcentrate(double duration, double period, const D3DXVECTOR3& position, float width,
                                         float length, D3DCOLOR color, int needle)
{
    return new (std::nothrow) efEffect::CConcentrate(duration, period, position, width, length, color, needle != 0);
}

efEffect::CSmoke* SpawnSmoke(const D3DXVECTOR3& position, float size, D3DCOLOR color, bool late)
{
    auto* smoke = new (std::nothrow) efEffect::CSmoke(position, 1.0f, late ? 0.012 : 0.016, 0.0f, size, color);
    // Moving the clock before the first update skips the first third of the 0.6 s course. With a
    // start radius of 0, a late ring of size 9 therefore begins at radius 3 and has 0.4 s left to
    // emit.
    if (smoke != nullptr)
        smoke->m_time = late ? 0.2 : 0.0;
    return smoke;
}

bool SpawnGrowingRing(const char* textureName, double lifetime, const D3DXVECTOR3& position, float finalSize,
                      D3DCOLOR color, int layer, uint32_t masks)
{
    CBillboard* ring = NewBillboard(position, 0.0f, 0.0f, 0.0f, color, lifetime, layer);
    if (AddBillboardWithTexture(textureName, ring, false) == nullptr)
        return false;
    ring->m_depthTest = 0;
    // The same masks go to both updating and drawing, so the ring is moved and shown under the
    // same conditions.
    ring->m_updateMask = masks;
    ring->m_drawMask = masks;
    ring->m_sizeTrack = GrowTo(finalSize, finalSize, Sqrt2Ease);
    ring->m_alphaTrack = AlphaEnvelope(0.0f, 0.7f);
    return true;
}

CBillboard* SpawnSparkStreak(double lifetime, float length, float width, D3DCOLOR color, float rotation, float slide,
                             const D3DXVECTOR3& position)
{
    // Starts at 70 % of its final size, so a 2 x 10 streak opens at 1.4 x 7, and uses the left
    // quarter of the texture.
    CBillboard* streak = NewBillboard(position, 0.7f * width, 0.7f * length, rotation, color, lifetime, 2,
                                      {0.0f, 0.0f, 0.25f, 1.0f});
    if (AddBillboardWithTexture("spark_ball", streak, false) == nullptr)
        return nullptr;
    streak->m_depthTest = 0;
    streak->m_sizeTrack = GrowTo(width, length, SqrtEase);
    streak->m_pivotTrack = {InterpolateVector2To, SqrtEase, {0.0f, slide}, {}};
    streak->m_alphaTrack = AlphaEnvelope(0.1f, 0.8f);
    return streak;
}

void SpawnBallBurst(const D3DXVECTOR3& position, float reach, D3DCOLOR color, int count)
{
    for (int i = 0; i < count; ++i) {
        const double lifetime = RandomFloatBetween(0.3f, 0.5f);
        const float size = RandomFloatBetween(0.3f, 0.7f) * 0.7f;
        // The alpha passed in is dropped: a random one from 128 to 255 takes its place.
        const D3DCOLOR ballColor = WithAlpha(color, RandomBetween(128, 255));
        // The factors multiply to 0.9 to 1.8 times the reach, so a reach of 10 sends balls 9 to 18
        // units out.
        const D3DXVECTOR3 end = position + RandomDirection() * (RandomFloatBetween(0.6f, 1.2f) * reach * 1.5f);
        CBillboard* ball = NewBillboard(position, size, size, 0.0f, ballColor, lifetime, 2);
        // A ball that cannot be added is skipped and the rest of the burst still goes on.
        if (AddBillboardWithTexture("ball_03", ball, false) == nullptr)
            continue;
        ball->m_depthTest = 0;
        ball->m_positionTrack = MoveTo(end, SqrtEase);
        ball->m_alphaTrack = AlphaEnvelope(0.2f, 0.8f);
    }
}
