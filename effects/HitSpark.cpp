/*
 * Builds the short-lived particles of hits, smoke, rings, ground waves and streaks. Each spawn
 * creates its object and, only when creation and texture lookup gave one back, sets the tracks
 * that move, grow, turn and fade it over its lifetime. No pointer is kept here afterwards, so
 * everything a particle needs must be set before the spawn returns. Random draws vary the sparks
 * and puffs, while the flash, ring, wave and streak follow their arguments exactly.
 */
#include "effects/HitSpark.h"

#include <cmath>
#include <new>

#include "effects/CylinderModel.h"
#include "effects/Emitter.h"
#include "effects/ParticleParts.h"
#include "engine/system/Random.h"
#include "render/ParticleCurves.h"
#include "render/ParticleProjection.h"
#include "render/Primitive.h"
#include "render/VertexMgr.h"

namespace {

constexpr float kThirdTurn = 2.0943952f;
constexpr int kSparkCount = 20;
constexpr int kSparkLayer = 2;

// A streak runs along its direction: its quad lies across the normal it
// gets when its top edge is turned onto the direction, spun until that edge
// runs along the direction again.
void StreakPlacement(const D3DXVECTOR3& direction, D3DXVECTOR3* facing, float* spin)
{
    // The quad can only be described by a facing axis and a spin about it, so the direction has to
    // be split into these two.
    const D3DXVECTOR3 normal(0.0f, 0.0f, 1.0f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    const D3DXMATRIX topOntoDirection = AxisRotation(0.0f, true, direction);
    D3DXVec3TransformNormal(facing, &normal, &topOntoDirection);
    const D3DXMATRIX across = AcrossAxisRotation(0.0f, *facing);
    D3DXVECTOR3 top;
    D3DXVec3TransformNormal(&top, &up, &across);
    D3DXVECTOR3 turn;
    // The signed angle from the quad's unspun top edge to the direction, about the facing axis:
    // the cross product gives the sine part and its sign, the dot product the cosine part. A
    // direction a quarter turn ahead of the top gives atan2(1, 0), about 1.57. Both parts grow
    // with the direction's length, so it need not be a unit vector.
    D3DXVec3Cross(&turn, &top, &direction);
    *spin = std::atan2(D3DXVec3Dot(&turn, facing), D3DXVec3Dot(&top, &direction));
}

// The flash particle turns from its own colour towards `to` over its life.
void AddFlashParticle(const char* texture, double lifetime, const D3DXVECTOR3& position, float size, float angle,
                      D3DCOLOR color, D3DCOLOR to)
{
    CBillboard* particle =
        AddBillboardWithTexture(texture, NewBillboard(position, size, size, angle, color, lifetime, kSparkLayer), false);
    if (particle == nullptr)
        return;
    // The target includes alpha. The red and blue sparks pass colours such as 0xC83232, whose
    // alpha is 0, so their flash also fades out as it changes colour.
    const D3DXCOLOR end(to);
    particle->m_colorTrack = {InterpolateVector4To, LinearEase, {end.r, end.g, end.b, end.a}, {}};
}

} // namespace

void SpawnHitSpark(const D3DXVECTOR3& position, float scale, D3DCOLOR colorA, D3DCOLOR colorB)
{
    for (int i = 0; i < kSparkCount; ++i) {
        const double lifetime = RandomDouble(0.35, 0.5);
        const float size = RandomFloatBetween(0.2f, 0.5f);
        const D3DCOLOR color = WithAlpha(colorA, RandomBetween(160, 220));
        CBillboard* spark = AddBillboardWithTexture(
            "ball_03", NewBillboard(position, size, size, 0.0f, color, lifetime, kSparkLayer), false);
        // A spark that could not be made is left out; the others and the flash still appear.
        if (spark == nullptr)
            continue;
        spark->m_depthTest = 0;
        const D3DXVECTOR3 direction = RandomDirection();
        // At scale 1 a spark gets a speed of 1.5 to 3 in a random direction plus 2.5 straight up,
        // so most of the burst leans upwards. The pull of -30 below does not grow with the scale.
        const D3DXVECTOR3 velocity =
            direction * (RandomFloatBetween(0.6f, 1.2f) * scale * 2.5f) + D3DXVECTOR3(0.0f, 2.5f * scale, 0.0f);
        spark->m_positionTrack = {InterpolateBallistic, SqrtEase, {velocity.x, velocity.y, velocity.z},
                                  {0.0f, -30.0f, 0.0f}};
        spark->m_alphaTrack = AlphaEnvelope(0.2f, 0.8f);
    }
    // The colours swap places here: the flash starts in colorA, the colour of the sparks, and ends
    // in colorB.
    SpawnHitFlash(0.2, position, scale, colorB, colorA);
}

void SpawnHitFlash(double lifetime, const D3DXVECTOR3& position, float scale, D3DCOLOR colorTo, D3DCOLOR colorFrom)
{
    // The alphas given here replace whatever alpha colorFrom carries, so plain RGB colours work;
    // colorTo keeps its own.
    AddFlashParticle("shine_00", lifetime, position, 0.6f * scale, 0.0f, WithAlpha(colorFrom, 200), colorTo);
    AddFlashParticle("shine_00", lifetime, position, 1.4f * scale, 0.1f, WithAlpha(colorFrom, 100), colorTo);
    AddFlashParticle("ball_03", lifetime, position, 0.4f * scale, 0.0f, WithAlpha(colorFrom, 240), colorTo);
}

void SpawnHitSparkRed(const D3DXVECTOR3& position, float scale) { SpawnHitSpark(position, scale, 0xC86432, 0xC83232); }

void SpawnHitSparkBlue(const D3DXVECTOR3& position, float scale) { SpawnHitSpark(position, scale, 0x6464C8, 0x3232C8); }

void SpawnSmokePuffs(const D3DXVECTOR3& position, float scale, D3DCOLOR color, const D3DXVECTOR3* velocity,
                     double startAge, int layer, bool depthTest, double lifetimeDivisor)
{
    // Drawn once for all three puffs, so that they stay a third of a turn apart while the whole
    // group is turned at random.
    const float firstAngle = RandomFloatUpTo(kTwoPi);
    for (int i = 0; i < 3; ++i) {
        D3DXVECTOR3 move = VectorFromAngleXZ(firstAngle + i * kThirdTurn) * (RandomFloatBetween(1.5f, 2.5f) * scale);
        if (velocity != nullptr)
            move += *velocity;
        // A divisor of 2 shortens the life to between 0.4 and 0.6 seconds.
        const double lifetime = RandomDouble(0.8, 1.2) / lifetimeDivisor;
        const float size = RandomFloatBetween(0.4f, 0.6f) * scale;
        const float rise = RandomFloatUpTo(3.0f) * scale;
        const float startAngle = RandomFloatUpTo(kTwoPi);
        const float endAngle = startAngle + RandomFloatUpTo(kTwoPi);
        // The colour's alpha is the envelope's peak: the puff fades in from 0.
        CBillboard* puff = AddBillboardWithTexture(
            "smoke_00", NewBillboard(position, size, size, startAngle, color, lifetime, layer), false);
        if (puff == nullptr)
            continue;
        // The rise is the acceleration of the throw, not a speed: a puff starts out horizontally,
        // unless the given velocity adds height, and then drifts upwards.
        puff->m_positionTrack = {InterpolateBallistic, LinearEase, {move.x, move.y, move.z}, {0.0f, rise, 0.0f}};
        puff->m_sizeTrack = {InterpolateVector2To, LinearEase, {2.4f * size, 2.4f * size}, {}};
        puff->m_angleTrack = {InterpolateScalarTo, LinearEase, {endAngle}, {}};
        puff->m_alphaTrack = AlphaEnvelope(0.2f, 0.7f);
        // A start age above 0 lets the puff begin part of the way through its growth and fade.
        puff->m_elapsed = startAge;
        puff->m_depthTest = depthTest ? 1 : 0;
    }
}

void SpawnFlatGrowingRing(const char* textureName, double lifetime, const D3DXVECTOR3& position, float endSize,
                          D3DCOLOR color, int layer, uint32_t masks)
{
    SPrimitiveDesc description;
    // Starts with no extent and grows to endSize; the upward axis lays it flat on the ground.
    description.InitBillboard(position, 0.0f, 0.0f, 0.0f, color, kWholeTexture);
    auto* ring =
        new (std::nothrow) CPrimitive(description, lifetime, layer, true, D3DXVECTOR3(0.0f, 1.0f, 0.0f), false);
    if (AddBillboardWithTexture(textureName, ring, false) == nullptr)
        return;
    ring->m_updateMask = masks;
    ring->m_drawMask = masks;
    ring->m_sizeTrack = {InterpolateVector2To, Sqrt2Ease, {endSize, endSize}, {}};
    // With a fade-in end of 0 there is no rise: the ring holds its alpha until 70 % of its life,
    // then fades.
    ring->m_alphaTrack = AlphaEnvelope(0.0f, 0.7f);
}

void SpawnGroundWave(double lifetime, const D3DXVECTOR3& position, float size, D3DCOLOR colorA, D3DCOLOR colorB,
                     const D3DXVECTOR3* direction)
{
    const SPrimitiveDesc description =
        ModelDesc(position, D3DXVECTOR3(0.0f, 0.0f, 0.0f), 0.0f, colorA, colorB, {0.0f, 0.0f, 8.0f, 1.0f});
    CEffectModel* wave = NewCylinderModel(description, lifetime, kSparkLayer, 32, 0.5f, 1.0f, "effect06");
    if (wave == nullptr)
        return;
    // The target height is 0, so the wave spreads in x and z only.
    wave->m_scaleTrack = {InterpolateVector3To, SqrtEase, {size, 0.0f, size}, {}};
    wave->m_alphaTrack = {InterpolateScalarEnvelope, LinearEase, {0.0f}, {0.7f}};
    wave->m_model.SetColorGradient(D3DXCOLOR(colorA), D3DXCOLOR(colorB), LinearEase);
    if (direction != nullptr)
        wave->SetDirection(direction);
}

void SpawnDirectedSpark(double lifetime, float length, float width, D3DCOLOR color, float slide,
                        const D3DXVECTOR3& start, const D3DXVECTOR3& direction)
{
    SPrimitiveDesc description;
    D3DXVECTOR3 facing;
    float spin = 0.0f;
    StreakPlacement(direction, &facing, &spin);
    // Starts at 70 % of its final extents: a length of 2 begins at 1.4 and grows to 2 by the size
    // track.
    description.InitBillboard(start, 0.7f * width, 0.7f * length, spin, color, kWholeTexture);
    CBillboard* spark = AddBillboardWithTexture(
        "ball_03", new (std::nothrow) CPrimitive(description, lifetime, 1, true, facing, false), false);
    if (spark == nullptr)
        return;
    // The slide is counted in lengths of the direction, so it is a world distance only for a unit
    // vector.
    const D3DXVECTOR3 end = start + direction * slide;
    spark->m_sizeTrack = {InterpolateVector2To, SqrtEase, {width, length}, {}};
    spark->m_positionTrack = {InterpolateVector3To, SqrtEase, {end.x, end.y, end.z}, {}};
    spark->m_alphaTrack = AlphaEnvelope(0.1f, 0.8f);
}
