/*
 * Runs the fire effects: a burning spot, a trail between two points, a breath from a model's frame
 * and a spear of cones. They are emitters that turn the time of a step into a number of flames or
 * segments, place them, and return false when their course is done. The first three lay their
 * flames through SpawnFlame; the spear builds cylinder models. The spawners at the end choose
 * sounds, sizes and colours, and the spear's spawner starts a trail alongside the cones.
 */
#include "effects/battle/FireEffects.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "effects/BossMesh.h"
#include "effects/CylinderModel.h"
#include "effects/HitSpark.h"
#include "effects/ParticleParts.h"
#include "effects/Sound.h"
#include "effects/battle/Fire.h"
#include "engine/gfx/D3DObject.h"
#include "engine/gfx/XFileHierarchy.h"
#include "engine/system/Random.h"
#include "render/EffectModel.h"
#include "render/EffectTextures.h"

namespace {

constexpr double kFlamePeriod = 0.01;
constexpr double kRingPeriod = 0.1;
constexpr double kFireCourse = 0.5;
constexpr int kRingCount = 2;
constexpr D3DCOLOR kFireColor = 0xA0C85032;
constexpr D3DCOLOR kFlareColor = 0x80C85032;
constexpr float kCylinderTurn = 0.15707964f;
constexpr double kFlareShortest = 0.5;
// The spear's cones: clear at the first ring, this alpha at the last.
constexpr D3DCOLOR kSpearColor = 0xFF6446;
constexpr uint32_t kSpearAlpha = 120;

// A flat ring and an open flame cylinder rising from the ground point.
void SpawnFireRing(const D3DXVECTOR3& at, float size)
{
    // At size 3 the ring grows from 3.744 to 12.48.
    const float ring = 2.6f * size * 1.6f;
    SpawnGroundQuad("circle_18", 0.7, at, 0.3f * ring, ring, kFireColor, 2, LinearEase, false);
    const float angle = RandomFloatUpTo(kTwoPi);
    SPrimitiveDesc description;
    // The cylinder also starts at 0.3 of its final width, so it widens in step with the ring. Its
    // height goes the other way, from 2 to 0.5 times the size.
    description.InitModel(at, D3DXVECTOR3(0.78f * size, 2.0f * size, 0.78f * size), angle, 0x64C85032,
                          {0.0f, 0.0f, 4.0f, 1.0f});
    description.model.firstColor = WithAlpha(description.model.firstColor, 0);
    auto* cylinder = new (std::nothrow) CEffectModel(description, 0.7, 2);
    if (cylinder == nullptr)
        return;
    cylinder->m_depthTest = 0;
    // A cylinder that cannot be built stays a model of the defaults.
    if (!cylinder->m_model.CreateCylinder(24, 1, 1.3f, 1.0f))
        return;
    LoadEffectTexture(&cylinder->m_texture, "effect09", 0);
    cylinder->m_scaleTrack = MoveTo(D3DXVECTOR3(2.6f * size, 0.5f * size, 2.6f * size), LinearEase);
    cylinder->m_angleTrack = {InterpolateScalarTo, LinearEase, {angle + kCylinderTurn}, {}};
    cylinder->m_alphaTrack = AlphaEnvelope(0.2f, 0.6f, Pow2Ease);
}

efEffect::CFire* SpawnFire(const D3DXVECTOR3& position, float sparkScale, float flameSize, float ringSize)
{
    // The spark stays at the given position, while CFire burns on the ground below it.
    SpawnHitSpark(position, sparkScale, 0xC86432, 0xC83232);
    return new (std::nothrow) efEffect::CFire(position, flameSize, ringSize);
}

} // namespace

efEffect::CFire::CFire(const D3DXVECTOR3& position, float flameSize, float ringSize)
    : m_ground(position.x, 0.0f, position.z), m_flameSize(flameSize), m_ringSize(ringSize)
{
    m_resources.Preload("smoke_00");
}

bool efEffect::CFire::Update(double step)
{
    // A period of 0.01 s over a course of 0.5 s makes about fifty flames.
    const int flames = EmittedInStep(m_time, step, kFlamePeriod);
    for (int i = 0; i < flames; ++i) {
        const float size = RandomFloatHalfOpen(0.8f, 1.2f) * m_flameSize;
        SpawnFlame(m_ground, 0.6, size, kFireColor, nullptr, false, 0.0, 1);
    }
    // A ring size of 0 means no rings. The count ends them after two, although the course is long
    // enough for more periods.
    if (m_ringSize > 0.0f && m_ringsMade < kRingCount) {
        const int rings = EmittedInStep(m_time, step, kRingPeriod);
        const D3DXVECTOR3 at = m_ground + D3DXVECTOR3(0.0f, 0.1f, 0.0f);
        for (int i = 0; i < rings && m_ringsMade < kRingCount; ++i) {
            SpawnFireRing(at, m_ringSize);
            ++m_ringsMade;
        }
    }
    return m_time < kFireCourse;
}

efEffect::CMoveFire::CMoveFire(double travelTime, const D3DXVECTOR3& start, const D3DXVECTOR3& end,
                               float flameSize, D3DCOLOR color)
    : m_travelTime(travelTime), m_start(start), m_end(end), m_flameSize(flameSize), m_color(color)
{
    m_resources.Preload("smoke_00");
    PlaySe("ef044", 100);
}

bool efEffect::CMoveFire::Update(double step)
{
    // Without a travel time there is nothing to divide by, so the trail counts as already at its
    // end.
    const bool arrived = m_travelTime <= 0.0;
    // A trail that has arrived still lays its flames of this step, at least
    // one set, at the end point.
    const int count = arrived ? std::max(1, EmittedInStep(m_time, step, kFlamePeriod))
                              : EmittedInStep(m_time, step, kFlamePeriod);
    for (int i = 0; i < count; ++i) {
        // Places the flames where the trail was at their own moments, not all at its newest point.
        // For a travel time of 0.5 and a step from 0.10 s, they lie at 0.20, 0.22 and 0.24 of the
        // way. The cap at 1 keeps the last set on the end point.
        const double p = arrived ? 1.0 : std::min(1.0, ((m_time - step) + kFlamePeriod * i) / m_travelTime);
        const D3DXVECTOR3 at = m_start + (m_end - m_start) * static_cast<float>(p);
        const float size = RandomFloatHalfOpen(0.8f, 1.2f) * m_flameSize;
        // The three flames share a size but draw their own headings, so they spread apart.
        for (int k = 0; k < 3; ++k)
            SpawnFlame(at, 0.6, size, m_color, nullptr, true, 0.0, 1);
        if (p >= 1.0)
            return false;
    }
    return true;
}

efEffect::CFlare::CFlare(double duration, D3DObject* model, float flameSize)
    : m_duration(std::max(duration, kFlareShortest)), m_model(model), m_flameSize(flameSize)
{
    // Holds a reference for the life of the effect, paired with the Release in the destructor. The
    // model must not be null here; SpawnFlare sees to that.
    ++m_model->refCount;
    m_resources.Preload("smoke_00");
    PlaySe("ef064", 100);
    PlaySe("ef077", 100);
}

efEffect::CFlare::~CFlare() { m_model->Release(); }

bool efEffect::CFlare::Update(double step)
{
    // Looked up in each update, so the breath follows the frame as the model moves. A model
    // without this frame ends the effect at once.
    const XFrame* frame = D3D_FindFrame(m_model->root, "Null_fire", false);
    if (frame == nullptr)
        return false;
    const D3DXMATRIX& m = frame->CombinedTransformationMatrix;
    const D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f), forward(0.0f, 0.0f, -1.0f);
    D3DXVECTOR3 emitter, turned, direction;
    // Transforming the origin as a point gives the frame's position; the direction is transformed
    // as a normal, which leaves the translation out.
    D3DXVec3TransformCoord(&emitter, &origin, &m);
    D3DXVec3TransformNormal(&turned, &forward, &m);
    // The rotation alone: a scaled model breathes as far as an unscaled one.
    D3DXVec3Normalize(&direction, &turned);
    // Bent downward after normalizing and not normalized again: a level (0, 0, -1) becomes (0,
    // -0.5, -1), and the bias (0, -3.5, -7).
    direction.y -= 0.5f;
    const D3DXVECTOR3 bias = 7.0f * direction;
    const int count = EmittedInStep(m_time, step, kFlamePeriod);
    for (int i = 0; i < count; ++i)
        SpawnFlame(emitter, RandomDouble(0.8, 1.2), m_flameSize, kFlareColor, &bias, true, 0.0, 1);
    return m_time < m_duration;
}

efEffect::CGungnirPitch::CGungnirPitch(double travelTime, const D3DXVECTOR3& start, const D3DXVECTOR3& direction,
                                       float distance, float thickness)
    : m_travelTime(travelTime), m_start(start), m_direction(direction), m_reach(distance + 5.0f),
      m_thickness(thickness)
{
    const float thirds = distance / 3.0f;
    // Compared as a float so a huge or non-finite distance cannot overflow.
    m_segmentCount = thirds >= 1.0f ? static_cast<int32_t>(std::min(thirds, 1024.0f)) : 1;
    // Divided by one more than the count, so four segments and 0.5 s give an interval of 0.1 s.
    m_interval = travelTime / (m_segmentCount + 1);
}

bool efEffect::CGungnirPitch::LaySegment()
{
    const int k = m_segmentsMade;
    // The cones shrink towards the target without reaching zero: four segments give 0.8, 0.6, 0.4
    // and 0.2.
    const float u = static_cast<float>(m_segmentCount - k) / static_cast<float>(m_segmentCount + 1);
    // For a distance of 12 the reach is 17, and the cones start 0, 4.25, 8.5 and 12.75 along the
    // path.
    const D3DXVECTOR3 at = m_start + m_direction * (k * m_reach / m_segmentCount);
    const float w = m_thickness;
    const SPrimitiveDesc description =
        ModelDesc(at, D3DXVECTOR3(1.2f * w * u, -2.0f * u, 1.2f * w * u), 0.0f, WithAlpha(kSpearColor, 0),
                  WithAlpha(kSpearColor, kSpearAlpha), {0.0f, 0.0f, 3.0f, 1.0f});
    CEffectModel* cone = NewCylinderModel(description, 0.4, 2, 32, 1.2f, 0.6f, "effect06");
    if (cone == nullptr)
        return false;
    // The cone slides ahead by a fifth of the reach while it grows four times as long and shrinks
    // to a sixth of its width, which draws it out into a streak.
    cone->m_positionTrack = MoveTo(at + m_direction * (0.2f * m_reach), SqrtEase);
    cone->m_scaleTrack = MoveTo(D3DXVECTOR3(0.2f * w * u, -8.0f * u, 0.2f * w * u), SqrtEase);
    cone->m_alphaTrack = AlphaEnvelope(0.1f, 0.7f);
    cone->m_model.SetColorGradient(D3DXCOLOR(0.392f, 0.196f, 0.588f, 0.0f), D3DXCOLOR(0.196f, 0.196f, 0.784f, 0.0f),
                                   LinearEase);
    cone->SetDirection(&m_direction);
    // Counted after the cone exists, as the count is also the index of the next segment.
    ++m_segmentsMade;
    return true;
}

bool efEffect::CGungnirPitch::Update(double step)
{
    // Without an interval the spear has arrived: every segment at once.
    const int count = m_interval > 0.0 ? EmittedInStep(m_time, step, m_interval) : m_segmentCount;
    for (int i = 0; i < count; ++i) {
        // A cone that cannot be made ends the spear rather than being tried again.
        if (!LaySegment())
            return false;
        // Ends in the same update that lays the last segment, so the index stays below the count.
        if (m_segmentsMade >= m_segmentCount)
            return false;
    }
    return true;
}

efEffect::CFire* SpawnFireS(const D3DXVECTOR3& position)
{
    PlaySe("ef063", 100);
    PlaySe("ef064", 100);
    // The ring size of 0 leaves the small fire without rings; the two larger ones pass 3 and 4.
    return SpawnFire(position, 4.0f, 2.0f, 0.0f);
}

efEffect::CFire* SpawnFireM(const D3DXVECTOR3& position)
{
    PlaySe("ef063", 100);
    PlaySe("ef064", 100);
    PlaySe("ef704", 100);
    return SpawnFire(position, 7.0f, 3.0f, 3.0f);
}

efEffect::CFire* SpawnFireL(const D3DXVECTOR3& position)
{
    PlaySe("ef063", 100);
    PlaySe("ef064", 100);
    PlaySe("ef704", 100);
    PlaySe("ef703", 100);
    return SpawnFire(position, 10.0f, 4.0f, 4.0f);
}

efEffect::CMoveFire* SpawnMoveFireRed(double travelTime, const D3DXVECTOR3& start, const D3DXVECTOR3& end,
                                      float flameSize)
{
    return new (std::nothrow) efEffect::CMoveFire(travelTime, start, end, flameSize, 0xA0C85032);
}

efEffect::CMoveFire* SpawnMoveFireBlue(double travelTime, const D3DXVECTOR3& start, const D3DXVECTOR3& end,
                                       float flameSize)
{
    return new (std::nothrow) efEffect::CMoveFire(travelTime, start, end, flameSize, 0x786464C8);
}

efEffect::CMoveFire* SpawnMoveFireSpear(double travelTime, const D3DXVECTOR3& start, const D3DXVECTOR3& end,
                                        float flameSize)
{
    const D3DXVECTOR3 difference = end - start;
    const float distance = D3DXVec3Length(&difference);
    D3DXVECTOR3 direction;
    D3DXVec3Normalize(&direction, &difference);
    // The cones run as an effect of their own beside the trail, and the caller gets just the
    // trail's pointer. If start and end coincide, the distance is 0 and one segment is laid.
    new (std::nothrow) efEffect::CGungnirPitch(travelTime, start, direction, distance, 2.0f * flameSize);
    return new (std::nothrow) efEffect::CMoveFire(travelTime, start, end, flameSize, 0xA03232C8);
}

efEffect::CFlare* SpawnFlare(D3DObject* model)
{
    // A null model falls back to the first boss mesh; with neither there is no flare, and CFlare
    // is never built on null.
    D3DObject* emitting = model != nullptr ? model : FirstBossMesh();
    if (emitting == nullptr)
        return nullptr;
    return new (std::nothrow) efEffect::CFlare(1.0, emitting, 3.0f);
}
