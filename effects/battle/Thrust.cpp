/*
 * Draws a piercing blow as cones, rings and tubes turned onto one direction, and a spear hit as
 * flat shock rings. CHitThrust2::Update works as a timetable: it calls MakeCones, MakeRing and
 * MakeTube as m_time passes their moments, and a false from one of them ends the effect. These
 * helpers share the position, direction, size and variant, and only set start values and tracks,
 * which carry the movement from then on. CGungnirHit merely counts the rings it asks
 * SpawnShockWave for. As the crossing tests show, m_time must include the step before Update runs.
 */
#include "effects/battle/Thrust.h"

#include <cmath>
#include <new>

#include "effects/CylinderModel.h"
#include "effects/HitSpark.h"
#include "effects/ParticleParts.h"
#include "effects/Sound.h"
#include "engine/system/Random.h"
#include "render/VertexMgr.h"

namespace {

constexpr double kConeTime = 0.01;
constexpr double kRingPeriod = 0.09;
constexpr double kTubePeriod = 0.07;
constexpr uint32_t kTubes = 4;
constexpr double kThrustDuration = 0.35;
constexpr double kShockPeriod = 0.04;
constexpr uint32_t kShockRings = 3;
constexpr float kQuarterPi = 0.78539819f;

// Red and blue, by variant.
constexpr D3DCOLOR kBodyColor[2] = {0xFFFF6446, 0xFF87CDEB};
// The three Rgb tables have a zero alpha byte; WithAlpha or ClearRgb settles the alpha where a
// colour is used.
constexpr D3DCOLOR kConeRgb[2] = {0xC83232, 0x3232C8};
constexpr D3DCOLOR kRingRgb[2] = {0xC86432, 0x6464C8};
constexpr D3DCOLOR kTubeRgb[2] = {0xC85032, 0x87CDEB};
constexpr D3DCOLOR kQuadColor[2] = {0x64C89664, 0x646464C8};
const D3DXCOLOR kClearWhite(1.0f, 1.0f, 1.0f, 0.0f);

D3DXCOLOR ClearRgb(D3DCOLOR rgb)
{
    // The packed colour becomes float channels from 0 to 1, so 0xC83232 gives a red of 200 / 255,
    // about 0.784.
    D3DXCOLOR color(rgb);
    color.a = 0.0f;
    return color;
}

} // namespace

// A nonzero variant is stored as 1, because m_variant indexes the colour tables, which have two
// entries.
efEffect::CHitThrust2::CHitThrust2(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float size,
                                   uint8_t variant)
    : m_position(position), m_direction(direction), m_size(size), m_variant(variant != 0 ? 1 : 0)
{
    for (const char* picture : {"ball_02", "explo_00", "circle_11", "effect06", "effect09"})
        m_resources.Preload(picture);
    for (const char* sound : {"ef703", "ef704", "ef933"})
        PlaySe(sound, 100);
}

bool efEffect::CHitThrust2::MakeCones()
{
    const float width = 2.0f * m_size;
    for (int k = 0; k < 2; ++k) {
        // The first cone opens from no width while the second starts at its final width and holds
        // it; at size 8 that width is 16.
        const D3DXVECTOR3 scale = k == 0 ? D3DXVECTOR3(0.0f, 3.0f, 0.0f) : D3DXVECTOR3(width, 3.0f, width);
        CEffectModel* cone = NewCylinderModel(
            ModelDesc(m_position - m_direction * 2.25f, scale, 0.0f, WithAlpha(kBodyColor[m_variant], 100),
                      WithAlpha(kBodyColor[m_variant], 100), {0.0f, 0.01f, 2.0f, 1.0f}),
            0.6, 2, 16, 0.1f, 1.4f, "effect06");
        if (cone == nullptr)
            return false;
        const float twist = RandomFloatUpTo(kQuarterPi);
        cone->m_scaleTrack = MoveTo(D3DXVECTOR3(width, 3.0f, width), SqrtEase);
        // The two cones turn in opposite directions, each by its own random angle of up to 45
        // degrees.
        cone->m_angleTrack = {InterpolateScalarTo, LinearEase, {k == 0 ? twist : -twist}, {}};
        cone->m_alphaTrack = AlphaEnvelope(0.3f, 0.4f);
        cone->m_model.SetColorGradient(kClearWhite, ClearRgb(kConeRgb[m_variant]), LinearEase);
        cone->SetDirection(&m_direction);
    }
    return true;
}

bool efEffect::CHitThrust2::MakeRing()
{
    // The share of the 0.35 s gone by, capped for a last step that runs past the end. At size 8
    // and 0.0875 s, p is 0.25, which puts the ring 6 units along the blow with a final width of 8.
    // Rings made in the same step share p and differ only in their angle.
    const double progress = std::min(1.0, m_time / kThrustDuration);
    const auto p = static_cast<float>(progress);
    const float width = 2.0f * m_size * std::sqrt(p);
    const float angle = RandomFloatUpTo(kTwoPi);
    CEffectModel* ring = NewCylinderModel(
        ModelDesc(m_position + m_direction * (3.0f * m_size * p), D3DXVECTOR3(0.0f, 2.0f, 0.0f), angle,
                  WithAlpha(kRingRgb[m_variant], 150), WithAlpha(kRingRgb[m_variant], 100), {0.0f, 0.01f, 6.0f, 1.0f}),
        0.45, 2, 20, 0.4f, 1.0f, "effect06");
    if (ring == nullptr)
        return false;
    ring->m_scaleTrack = MoveTo(D3DXVECTOR3(width, 2.0f, width), SqrtEase);
    ring->m_alphaTrack = AlphaEnvelope(0.35f, 0.4f);
    ring->m_model.SetColorGradient(kClearWhite, D3DXCOLOR(0.1176471f, 0.5686275f, 1.0f, 0.0f), LinearEase);
    ring->SetDirection(&m_direction);
    return true;
}

bool efEffect::CHitThrust2::MakeTube()
{
    const float angle = RandomFloatUpTo(kTwoPi);
    CEffectModel* tube = NewCylinderModel(ModelDesc(m_position, D3DXVECTOR3(m_size, 0.0f, m_size), angle,
                                                    WithAlpha(kBodyColor[m_variant], 50),
                                                    WithAlpha(kBodyColor[m_variant], 100), {0.0f, 0.01f, 3.0f, 0.8f}),
                                          0.4, 2, 16, 1.0f, 1.0f, "effect01");
    if (tube == nullptr)
        return false;
    // At size 8 the tube goes from a flat ring, (8, 0, 8), to (0, 48, 0), a line drawn out along
    // the blow.
    tube->m_scaleTrack = MoveTo(D3DXVECTOR3(0.0f, 6.0f * m_size, 0.0f), SqrtEase);
    tube->m_textureTrack = {InterpolateVector4To, SqrtEase, {0.0f, 0.0f, 1.0f, 1.0f}, {}};
    tube->m_alphaTrack = AlphaEnvelope(0.3f, 0.6f);
    tube->m_model.SetColor(WithAlpha(kTubeRgb[m_variant], 0xFF));
    tube->SetDirection(&m_direction);
    CBillboard* quad = AddBillboardWithTexture(
        "circle_11", NewFacingQuad(m_position, 0.0f, 0.0f, kQuadColor[m_variant], 0.4, 2, m_direction), false);
    // The disc is an extra: when it is missing the tube still counts and the effect goes on.
    if (quad != nullptr) {
        quad->m_sizeTrack = GrowTo(1.3f * m_size, 1.3f * m_size, SqrtEase);
        quad->m_alphaTrack = AlphaEnvelope(0.2f, 0.3f);
    }
    ++m_tubesMade;
    return true;
}

bool efEffect::CHitThrust2::Update(double step)
{
    // The crossing test comes before MakeCones in the condition, so the cones are made in one step
    // only.
    if (m_time >= kConeTime && m_time - step < kConeTime && !MakeCones())
        return false;
    const int rings = EmittedInStep(m_time, step, kRingPeriod);
    for (int i = 0; i < rings; ++i)
        if (!MakeRing())
            return false;
    const int tubes = EmittedInStep(m_time, step, kTubePeriod);
    // Periods end at 0.07, 0.14, 0.21, 0.28 and 0.35 s; the cap drops the fifth and also bounds a
    // very long step.
    for (int i = 0; i < tubes && m_tubesMade < kTubes; ++i)
        if (!MakeTube())
            return false;
    return m_time < kThrustDuration;
}

efEffect::CGungnirHit::CGungnirHit(const D3DXVECTOR3& position, float size) : m_position(position), m_size(size)
{
    SpawnHitFlash(0.5, position, 0.5f * size, 0xC83232, 0xC86432);
}

bool efEffect::CGungnirHit::Update(double step)
{
    const int rings = EmittedInStep(m_time, step, kShockPeriod);
    for (int i = 0; i < rings; ++i) {
        SpawnShockWave(0.6, m_position, m_size, 0x78643296, 0x783232C8, nullptr, 0.6f);
        // The count rises whether or not a model was built, so the effect ends after three tries,
        // at about 0.12 s.
        if (++m_ringsMade == kShockRings)
            return false;
    }
    return true;
}

CEffectModel* SpawnShockWave(double lifetime, const D3DXVECTOR3& position, float finalSize, D3DCOLOR firstColor,
                             D3DCOLOR secondColor, const D3DXVECTOR3* direction, float textureHeight)
{
    CEffectModel* wave = NewCylinderModel(ModelDesc(position, D3DXVECTOR3(0.0f, 0.0f, 0.0f), 0.0f, firstColor,
                                                    secondColor, {0.0f, 0.0f, 8.0f, textureHeight}),
                                          lifetime, 2, 32, 0.5f, 1.0f, "effect06");
    if (wave == nullptr)
        return nullptr;
    // The height is zero at both ends of the track, so the ring stays flat while it widens.
    wave->m_scaleTrack = MoveTo(D3DXVECTOR3(finalSize, 0.0f, finalSize), SqrtEase);
    wave->m_alphaTrack = AlphaEnvelope(0.0f, 0.7f);
    wave->m_model.SetColorGradient(D3DXCOLOR(firstColor), D3DXCOLOR(secondColor), LinearEase);
    if (direction != nullptr)
        wave->SetDirection(direction);
    wave->m_cameraFlag = 1;
    // With the depth test off, nearer geometry cannot hide the ring.
    wave->m_depthTest = 0;
    return wave;
}

namespace {

efEffect::CHitThrust2* SpawnHitThrust(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, uint8_t variant)
{
    D3DXVECTOR3 unit;
    // The effect measures with this vector: a ring travels up to 3 * size, 24 units at size 8,
    // only if its length is one.
    D3DXVec3Normalize(&unit, &direction);
    return new (std::nothrow) efEffect::CHitThrust2(position, unit, 8.0f, variant);
}

} // namespace

efEffect::CHitThrust2* SpawnHitThrustRed(const D3DXVECTOR3& position, const D3DXVECTOR3& direction)
{
    return SpawnHitThrust(position, direction, 0);
}

efEffect::CHitThrust2* SpawnHitThrustBlue(const D3DXVECTOR3& position, const D3DXVECTOR3& direction)
{
    return SpawnHitThrust(position, direction, 1);
}

efEffect::CGungnirHit* SpawnGungnirHit(const D3DXVECTOR3& position)
{
    // The spark is spawned apart from the emitter, so it shows even when the allocation below
    // fails and null is returned.
    SpawnHitSpark(position, 10.0f, 0xC86432, 0xC83232);
    return new (std::nothrow) efEffect::CGungnirHit(position, 15.0f);
}
