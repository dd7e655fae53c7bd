/*
 * Builds three blow effects out of short-lived cylinder models, billboards and sparks. Each
 * constructor spawns what must appear at once and, if asked, plays the sounds; Update then adds
 * the timed parts and returns false when the emitter has no more to add. The time tests rely on
 * m_time already including the current step, so that m_time - step is the moment the step began.
 * What has been spawned moves and fades by its own tracks, not by further calls from the emitter.
 * The Spawn functions at the end fix the sizes and return null when the allocation fails.
 */
#include "effects/battle/StormHit.h"

#include <new>

#include "effects/CylinderModel.h"
#include "effects/HitSpark.h"
#include "effects/ParticleParts.h"
#include "effects/Sound.h"
#include "effects/battle/Embers.h"
#include "effects/battle/Explode.h"
#include "engine/system/Random.h"
#include "render/VertexMgr.h"

namespace {

constexpr double kStormSparkPeriod = 0.005;
constexpr double kFunnelPeriod = 0.07;
constexpr double kSecondWave = 0.1;
constexpr double kRingPeriod = 0.02;
constexpr int kImpactRings = 8;
constexpr double kDownSparkPeriod = 0.01;
constexpr double kDownSparkSpell = 0.25;
// Tested by both the constructor and Update of CDownHitEx, so the extra sounds and the sparks come
// together.
constexpr float kLargeHit = 2.5f;
constexpr float kFunnelTurn = 0.15707964f;
constexpr D3DCOLOR kFunnelColor = 0x506464C8;
// Alpha 150 over a warm white, graded along the model to red.
constexpr D3DCOLOR kImpactColor = 0x96FFE6B4;
const D3DXCOLOR kImpactNear(1.0f, 0.902f, 0.706f, 150 / 255.0f);
const D3DXCOLOR kImpactFar(0.784f, 0.196f, 0.196f, 150 / 255.0f);
constexpr TextureRect kBandTexture{0.0f, 0.0f, 8.0f, 1.0f};

// Mostly upward, leaning a little towards a random heading.
D3DXVECTOR3 UpwardSparkDirection()
{
    // The vertical part is at least 5, which keeps the sum well away from zero before it is
    // normalised. With a heading of length one the lean is about 11 degrees at 5 and 6 degrees at
    // 10.
    const D3DXVECTOR3 lean = RandomDirectionXZ() + D3DXVECTOR3(0.0f, RandomFloatBetween(5.0f, 10.0f), 0.0f);
    D3DXVECTOR3 direction;
    D3DXVec3Normalize(&direction, &lean);
    return direction;
}

float SparkLength(float scale)
{
    // Squaring u crowds the lengths towards the short end: the range is 0.45 to 0.75 of the scale,
    // and u = 0.5 gives only 0.525.
    const float u = RandomUnitFloat();
    return scale * (0.3f * u * u + 0.45f);
}

void StormWave(const D3DXVECTOR3& position, float scale)
{
    SpawnGroundWave(0.9, position, scale * 45.0f, 0xFF6464C8, 0x6464C8, nullptr);
}

void SpawnFunnel(const D3DXVECTOR3& position, float scale)
{
    const float m = 5.0f * scale;
    const float heading = RandomFloatUpTo(kTwoPi);
    const SPrimitiveDesc description =
        ModelDesc(position, D3DXVECTOR3(m, 0.1f * m, m), heading, kFunnelColor, kFunnelColor, kWholeTexture);
    if (CEffectModel* funnel = NewCylinderModel(description, 0.4, 2, 12, 2.4f, 1.0f, "effect09")) {
        // At scale 2, m is 10: the model starts at (10, 1, 10) and moves to (0, 100, 0), so it
        // closes to a thin line while it shoots up.
        funnel->m_scaleTrack = MoveTo(D3DXVECTOR3(0.0f, 10.0f * m, 0.0f), SqrtEase);
        funnel->m_angleTrack = {InterpolateScalarTo, LinearEase, {heading + kFunnelTurn}, {}};
        funnel->m_alphaTrack = AlphaEnvelope(0.2f, 1.0f);
    }
    // The disc does not depend on the funnel, so it still appears when the model could not be
    // built.
    CBillboard* disc = AddBillboardWithTexture(
        "ball_02", NewFacingQuad(position, 5.0f * m, 5.0f * m, 0xC86464C8, 0.4, 2, D3DXVECTOR3(0.0f, 1.0f, 0.0f)),
        false);
    if (disc == nullptr)
        return;
    disc->m_sizeTrack = GrowTo(0.0f, 0.0f, SqrtEase);
    disc->m_alphaTrack = AlphaEnvelope(0.2f, 1.0f);
}

// A ring model of the impact, graded from warm white to red.
CEffectModel* NewImpactModel(const D3DXVECTOR3& at, const D3DXVECTOR3& direction, const D3DXVECTOR3& scale,
                             double lifetime, float firstRadius, float lastRadius)
{
    CEffectModel* model = NewCylinderModel(ModelDesc(at, scale, 0.0f, kImpactColor, kImpactColor, kBandTexture),
                                           lifetime, 2, 32, firstRadius, lastRadius, "effect06");
    if (model == nullptr)
        return nullptr;
    model->SetDirection(&direction);
    model->m_alphaTrack = AlphaEnvelope(0.1f, 0.7f);
    model->m_model.SetColorGradient(kImpactNear, kImpactFar, LinearEase);
    return model;
}

} // namespace

efEffect::CStormHit::CStormHit(const D3DXVECTOR3& position, float scale, bool playSounds)
    : m_position(position), m_scale(scale)
{
    StormWave(position, scale);
    if (playSounds) {
        for (const char* sound : {"ef060", "ef061", "ef810", "ef933", "ef077"})
            PlaySe(sound, 100);
    }
}

bool efEffect::CStormHit::Update(double step)
{
    // True only for the step that crosses 0.1 s: one from 0.09 to 0.11 passes, the next, starting
    // at 0.11, does not. Testing m_time alone would add a wave in each later step.
    if (m_time >= kSecondWave && m_time - step < kSecondWave)
        StormWave(m_position, m_scale);
    // Doubling the count makes the loop run over whole pairs, so each step gives as many red
    // sparks as blue ones.
    const int sparks = 2 * EmittedInStep(m_time, step, kStormSparkPeriod);
    for (int i = 0; i < sparks; ++i) {
        const double lifetime = RandomDouble(0.4, 0.5);
        const float k = RandomFloatBetween(1.6f, 2.6f) * 1.6f;
        // k lies between 2.56 and 4.16 and feeds both length and slide, so long sparks tend to
        // travel farther. At scale 2 the lengths run from about 6.9 to 18.7.
        const float length = SparkLength(k * 3.0f * m_scale);
        const float width = RandomFloatBetween(0.01f, 0.1f) * length;
        const D3DCOLOR color = WithAlpha(i % 2 == 0 ? 0xC85032 : 0x6464C8, RandomBetween(160, 240));
        const float slide = RandomFloatBetween(5.0f, 10.0f) * k * m_scale;
        const D3DXVECTOR3 direction = UpwardSparkDirection();
        SpawnDirectedSpark(lifetime, length, width, color, slide, m_position + direction * (0.7f * 3.0f * m_scale),
                           direction);
    }
    const int funnels = EmittedInStep(m_time, step, kFunnelPeriod);
    for (int i = 0; i < funnels; ++i)
        SpawnFunnel(m_position, m_scale);
    return m_time < m_duration;
}

efEffect::CImpact::CImpact(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float size, bool playSounds)
    : m_position(position), m_direction(direction), m_size(size)
{
    const float width = 0.3f * size;
    const float length = 0.5f * size;
    // At size 15 the cone slides from 7.5 to 26.25 units along the blow, keeping its length of 7.5
    // while its width narrows from 4.5 to 0.75.
    if (CEffectModel* cone = NewImpactModel(position + direction * (size * 0.5f), direction,
                                            D3DXVECTOR3(width, length, width), 0.56, 1.0f, 1.2f)) {
        cone->m_positionTrack = MoveTo(position + direction * (size * 1.75f), SqrtEase);
        cone->m_scaleTrack = MoveTo(D3DXVECTOR3(size * 0.05f, length, size * 0.05f), SqrtEase);
    }
    if (playSounds) {
        PlaySe("ef073", 100);
        PlaySe("ef044", 100);
    }
}

bool efEffect::CImpact::Update(double step)
{
    const int rings = EmittedInStep(m_time, step, kRingPeriod);
    for (int i = 0; i < rings; ++i) {
        // The count is kept between steps, so several rings made in one long step still get a
        // place each. At size 15, ring 0 sits at 0 with width 16 and ring 7 at 13.125 with width
        // 2.
        const float along = m_size * m_ringCount * 0.125f;
        const float shrink = (kImpactRings - m_ringCount) / 9.0f;
        const float width = m_size * shrink * 1.2f;
        // A negative scale mirrors the ring along its axis; the track below keeps the sign and
        // flattens the ring to an eighth.
        const float depth = -2.0f * shrink;
        const D3DXVECTOR3 at = m_position + m_direction * along;
        CEffectModel* ring = NewImpactModel(at, m_direction, D3DXVECTOR3(width, depth, width), 0.4, 0.6f, 1.2f);
        if (ring == nullptr)
            return false;
        ring->m_positionTrack = MoveTo(at + m_direction * (m_size * 0.2f), SqrtEase);
        ring->m_scaleTrack = MoveTo(D3DXVECTOR3(width, depth / 8.0f, width), SqrtEase);
        // This has to return from inside the loop, because a ninth ring would have a shrink of
        // zero and so no size.
        if (++m_ringCount == kImpactRings)
            return false;
    }
    return true;
}

efEffect::CDownHitEx::CDownHitEx(const D3DXVECTOR3& position, float scale, bool playSounds)
    : m_position(position), m_scale(scale)
{
    SpawnGroundWave(0.9, position, scale * 13.0f, 0xA06464C8, 0xC8C85032, nullptr);
    const float puff = 1.4f * scale;
    // The pointer is not kept, so nothing here can steer the explosion later. At scale 3 it is
    // raised by 2.1 and gets the radii 4.2 and 6.72.
    new (std::nothrow) CExplode(1.0, position + D3DXVECTOR3(0.0f, 0.7f * scale, 0.0f), puff, 1.6f * puff,
                                CExplode::kNoEndRadius, true, 0xC85032, 0xFFFFFFFF, false);
    SpawnEmberFountain(position, scale);
    if (playSounds) {
        PlaySe("ef073", 100);
        PlaySe("ef060", 100);
        PlaySe("ef061", 100);
        if (scale >= kLargeHit) {
            PlaySe("ef803", 100);
            PlaySe("ef078b", 100);
        }
    }
}

bool efEffect::CDownHitEx::Update(double step)
{
    // The constructor has already spawned all that a small hit shows.
    if (m_scale < kLargeHit)
        return false;
    // The start of the step is tested, so a step from 0.24 to 0.28 s still emits sparks for its
    // whole length.
    if (m_time - step < kDownSparkSpell) {
        const int sparks = EmittedInStep(m_time, step, kDownSparkPeriod);
        for (int i = 0; i < sparks; ++i) {
            const double lifetime = RandomDouble(0.4, 0.5);
            const float k = RandomFloatBetween(1.6f, 2.6f) * 1.6f;
            const float length = SparkLength(k * 0.7f * m_scale);
            const float width = RandomFloatBetween(0.01f, 0.1f) * length;
            const D3DCOLOR color = WithAlpha(0xC84146, RandomBetween(160, 240));
            const float slide = RandomFloatBetween(3.0f, 6.0f) * k;
            const D3DXVECTOR3 direction = UpwardSparkDirection();
            SpawnDirectedSpark(lifetime, length, width, color, slide, m_position + direction * m_scale, direction);
        }
    }
    return m_time < 0.5;
}

efEffect::CStormHit* SpawnStormHit(const D3DXVECTOR3& position)
{
    return new (std::nothrow) efEffect::CStormHit(position, 2.0f, true);
}

efEffect::CImpact* SpawnImpact(const D3DXVECTOR3& position, const D3DXVECTOR3& toward)
{
    PlaySe("sb022", 100);
    D3DXVECTOR3 direction;
    // CImpact multiplies the direction by distances, so a longer vector would stretch the whole
    // line of rings.
    D3DXVec3Normalize(&direction, &toward);
    return new (std::nothrow) efEffect::CImpact(position, direction, 15.0f, true);
}

efEffect::CDownHitEx* SpawnDownHitEx(const D3DXVECTOR3& position)
{
    return new (std::nothrow) efEffect::CDownHitEx(position, 3.0f, true);
}
