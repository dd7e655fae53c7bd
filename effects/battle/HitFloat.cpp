/*
 * Emits a directed hit in two stretches of one clock: first cones, then three stages of
 * counter-turning bands with a ring. Update multiplies both the time and the step by m_speed, and
 * the parts divide their lifetimes by it, so changing the speed stretches or shortens the whole
 * hit evenly. m_stage carries the number of finished stages from one update to the next and ends
 * the emitter. SpawnHitFloat2 works out the unit direction and the starting point that all parts
 * share.
 */
#include "effects/battle/HitFloat.h"

#include <new>

#include "effects/CylinderModel.h"
#include "effects/FacingQuad.h"
#include "effects/ParticleParts.h"
#include "effects/Sound.h"
#include "engine/system/Random.h"
#include "render/VertexMgr.h"

namespace {

// At the default speed of 1.2 this is reached after about 0.36 s of real time.
constexpr double kConeEnd = 0.43; // on the scaled clock
constexpr double kConePeriod = 0.09;
constexpr double kStagePeriod = 0.15;
constexpr int kStages = 3;
constexpr float kBandTurn = 1.5707964f; // radians per second, one band each way
constexpr int kLayer = 2;

} // namespace

namespace efEffect {

// The position is taken as given; SpawnHitFloat2 has already moved it towards the target. The flag
// affects only the cues.
CHitFloat2::CHitFloat2(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float size, bool playSounds)
    : m_position(position), m_direction(direction), m_size(size)
{
    if (!playSounds)
        return;
    PlaySe("ef249z", 100);
    PlaySe("ef073", 100);
    PlaySe("ef803", 100);
}

bool CHitFloat2::Update(double step)
{
    // Buckets on the scaled clock take the scaled step, so none is skipped
    // whatever the frame rate.
    const double scaled = m_time * m_speed;
    const double scaledStep = step * m_speed;
    if (scaled < kConeEnd) {
        for (int i = EmittedInStep(scaled, scaledStep, kConePeriod); i > 0; --i)
            EmitCone();
        return true;
    }
    // The clock is not restarted after the cones. With marks at multiples of 0.15, the stages fall
    // at 0.45, 0.6 and 0.75, the last after about 0.63 s of real time.
    for (int i = EmittedInStep(scaled, scaledStep, kStagePeriod); i > 0; --i) {
        EmitStage();
        // The return inside the loop drops further marks of a long step, so there are never more
        // than three stages.
        if (++m_stage == kStages)
            return false;
    }
    return true;
}

// A flat cone, almost closed at its top, widening along the direction.
void CHitFloat2::EmitCone()
{
    const float size = m_size;
    SPrimitiveDesc description;
    description.InitModel(m_position, D3DXVECTOR3(0.15f * size, 0.0f, 0.15f * size), RandomFloatUpTo(kTwoPi),
                          0xFF87CDEB, {0.0f, 0.01f, 3.0f, 0.8f});
    description.model.firstColor = WithAlpha(0x87CDEB, 50);
    description.model.lastColor = WithAlpha(0x87CDEB, 100);
    // The lifetime is divided by the speed to keep pace with the scaled clock: 0.45 / 1.2 = 0.375
    // s. The speed must therefore not be zero.
    CEffectModel* cone = NewCylinderModel(description, 0.45 / m_speed, kLayer, 16, 0.05f, 1.0f, "effect01");
    if (cone == nullptr)
        return;
    // At size 12 the cone widens from 1.8 to 13.2 while its height only grows from 0 to 0.22, so
    // it stays almost a disc.
    cone->m_scaleTrack = {InterpolateVector3To, SqrtEase, {1.1f * size, 0.22f, 1.1f * size}, {}};
    cone->m_textureTrack = {InterpolateColorTo, SqrtEase, {0.0f, 0.0f, 3.0f, 1.0f}, {}};
    cone->m_alphaTrack = {InterpolateScalarEnvelope, LinearEase, {0.3f}, {0.7f}};
    cone->m_model.SetColorGradient(D3DXCOLOR(1.0f, 1.0f, 1.0f, 50 / 255.0f),
                                   D3DXCOLOR(0.196f, 0.784f, 0.196f, 100 / 255.0f), LinearEase);
    cone->SetDirection(&m_direction);
}

// Two bands spinning against each other, widening and flattening, and a
// ring facing along the direction.
void CHitFloat2::EmitStage()
{
    const float size = m_size;
    const double lifetime = 0.5 / m_speed;
    for (const float turn : {kBandTurn, -kBandTurn}) {
        SPrimitiveDesc description;
        description.InitModel(m_position, D3DXVECTOR3(0.0f, 0.15f * size, 0.0f), 0.0f, 0x6464C8,
                              {0.0f, 0.01f, 3.0f, 1.0f});
        description.model.firstColor = WithAlpha(0x6464C8, 200);
        description.model.lastColor = WithAlpha(0x6464C8, 0);
        CEffectModel* band = NewCylinderModel(description, lifetime, kLayer, 16, 1.0f, 1.0f, "effect01");
        // Skips only this band; the other one and the ring are still made.
        if (band == nullptr)
            continue;
        band->m_model.SetColorGradient(D3DXCOLOR(description.model.firstColor),
                                       D3DXCOLOR(description.model.lastColor), LinearEase);
        // Width and height run against each other: at size 12 the band opens from 0 to 12 while
        // its height sinks from 1.8 to 0.
        band->m_scaleTrack = {InterpolateVector3To, SqrtEase, {size, 0.0f, size}, {}};
        band->m_alphaTrack = {InterpolateScalarEnvelope, LinearEase, {0.2f}, {0.6f}};
        // Over a life of 0.5 / 1.2 = 0.42 s each band turns about 37 degrees, one either way.
        band->m_angleTrack = {InterpolateScalarRate, LinearEase, {turn}, {}};
        band->SetDirection(&m_direction);
    }
    SPrimitiveDesc description;
    // The ring sits one unit above the bands' centre and starts at zero size; at size 12 it grows
    // to 9.
    description.InitBillboard(m_position + D3DXVECTOR3(0.0f, 1.0f, 0.0f), 0.0f, 0.0f, 0.0f, 0x506464C8,
                              {0.0f, 0.0f, 1.0f, 1.0f});
    CBillboard* ring = AddBillboardWithTexture(
        "circle_11", NewFacingQuad(description, lifetime, kLayer, m_direction), false);
    if (ring == nullptr)
        return;
    ring->m_sizeTrack = {InterpolateVector2To, SqrtEase, {0.75f * size, 0.75f * size}, {}};
    ring->m_alphaTrack = {InterpolateScalarEnvelope, LinearEase, {0.1f}, {0.7f}};
}

} // namespace efEffect

// The two points must differ, as the direction comes from their difference. The offset is a fixed
// 4 units whatever the distance: with a target 10 units away the hit starts 6 units short of it,
// and with one closer than 4 it starts beyond it.
efEffect::CHitFloat2* SpawnHitFloat2(const D3DXVECTOR3& position, const D3DXVECTOR3& target)
{
    const D3DXVECTOR3 difference = target - position;
    D3DXVECTOR3 direction;
    D3DXVec3Normalize(&direction, &difference);
    return new (std::nothrow) efEffect::CHitFloat2(position + direction * 4.0f, direction, 12.0f, true);
}
