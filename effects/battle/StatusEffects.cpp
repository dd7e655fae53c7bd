/*
 * Shows status changes on a unit as a stream of small particles. Bad statuses give sinking smoke
 * puffs, cures give rising crosses and balls, and both emit every 0.04 s for 0.7 s. The
 * constructors preload the textures and play the cues, so making the emitter is enough to start
 * sight and sound together. The spawn functions below choose nothing but the kind and the colour.
 */
#include "effects/battle/StatusEffects.h"

#include <cmath>
#include <new>

#include "effects/HitSpark.h"
#include "effects/Sound.h"
#include "engine/system/Random.h"
#include "render/BBAfter.h"
#include "render/VertexMgr.h"

namespace {

constexpr double kPeriod = 0.04;
constexpr double kDuration = 0.7;
constexpr float kThreeTurns = 18.849556f;

// A cross or ball starting somewhere within 5 units and rising faster and
// faster while it turns three times, leaving afterimages.
void AddRisingSparkle(const char* texture, const D3DXVECTOR3& centre, float size, D3DCOLOR color, double lifetime)
{
    // The root spreads the points as evenly as over a disc, where a plain random radius would
    // crowd the centre. A roll of 0.25 gives 2.5, so a quarter of the sparkles start within half
    // the radius.
    const float radius = 5.0f * std::sqrt(RandomFloatBelow(1.0f));
    const D3DXVECTOR3 at = centre + RandomDirection() * radius;
    SPrimitiveDesc description;
    description.InitBillboard(at, size, size, 0.0f, color, {0.0f, 0.0f, 1.0f, 1.0f});
    auto* sparkle = new (std::nothrow) CBBAfter(description, lifetime, 2);
    if (AddBillboardWithTexture(texture, sparkle, false) == nullptr)
        return;
    sparkle->m_afterimageInterval = 0.1;
    // Afterimages live as long as the sparkle itself, so those left late in its life remain for a
    // while after it has gone.
    sparkle->m_afterimageLifetime = lifetime;
    sparkle->m_depthTest = 0;
    sparkle->m_positionTrack = {InterpolateVector3Rate, Pow2Ease, {0.0f, RandomFloatBetween(15.0f, 20.0f), 0.0f}, {}};
    // The end angle is absolute, and it amounts to three whole turns because the sparkle is
    // created at angle 0.
    sparkle->m_angleTrack = {InterpolateScalarTo, Pow2Ease, {kThreeTurns}, {}};
    sparkle->m_alphaTrack = {InterpolateScalarEnvelope, LinearEase, {0.2f}, {0.7f}};
}

efEffect::CBatStatus* BadStatus(const D3DXVECTOR3& position, D3DCOLOR color)
{
    return new (std::nothrow) efEffect::CBatStatus(position, color);
}

efEffect::CCureStatus* CureStatus(const D3DXVECTOR3& position, D3DCOLOR color)
{
    return new (std::nothrow) efEffect::CCureStatus(position, color);
}

} // namespace

namespace efEffect {

CBatStatus::CBatStatus(const D3DXVECTOR3& position, D3DCOLOR color) : CStatusMark(position, color)
{
    m_resources.Preload("smoke_00");
    PlaySe("ef072", 100);
    PlaySe("ef098", 100);
}

bool CBatStatus::Update(double step)
{
    for (int i = EmittedInStep(m_time, step, kPeriod); i > 0; --i) {
        // The shell keeps puffs at least 1 unit from its centre, and the shift lifts that centre 5
        // units so that they have room to fall.
        D3DXVECTOR3 offset = RandomInShell(1.0f, 3.0f);
        offset.y += 5.0f;
        const float size = RandomFloatBetween(1.0f, 2.0f);
        // Falling, and drawn in towards the unit's axis.
        const D3DXVECTOR3 velocity(-0.5f * offset.x, RandomFloatBetween(-3.0f, -5.0f), -0.5f * offset.z);
        SpawnSmokePuffs(m_position + offset, size, m_color, &velocity, 0.0, 1, false, 1.0);
    }
    return m_time < kDuration;
}

CCureStatus::CCureStatus(const D3DXVECTOR3& position, D3DCOLOR color) : CStatusMark(position, color)
{
    m_resources.Preload("ball_03");
    m_resources.Preload("cross_00");
    PlaySe("ef109", 100);
}

bool CCureStatus::Update(double step)
{
    for (int i = EmittedInStep(m_time, step, kPeriod); i > 0; --i) {
        // Cross and ball share one lifetime and one base size, which makes the cross four times as
        // large: a base of 0.6 gives 1.2 and 0.3. Start point and rising speed are rolled
        // separately for the two.
        const double lifetime = RandomFloatBetween(0.4f, 0.6f);
        const float base = RandomFloatBetween(0.5f, 0.7f);
        AddRisingSparkle("cross_00", m_position, 2.0f * base, m_color, lifetime);
        AddRisingSparkle("ball_03", m_position, 0.5f * base, m_color, lifetime);
    }
    return m_time < kDuration;
}

} // namespace efEffect

// The top byte is the alpha: white and black use 0x78, fainter than the 0xA0 of the other colours.
efEffect::CBatStatus* SpawnBadStatusGreen(const D3DXVECTOR3& position) { return BadStatus(position, 0xA032C832); }
efEffect::CBatStatus* SpawnBadStatusPink(const D3DXVECTOR3& position) { return BadStatus(position, 0xA0C86496); }
efEffect::CBatStatus* SpawnBadStatusOrange(const D3DXVECTOR3& position) { return BadStatus(position, 0xA0C86432); }
efEffect::CBatStatus* SpawnBadStatusWhite(const D3DXVECTOR3& position) { return BadStatus(position, 0x78FFFFFF); }
efEffect::CBatStatus* SpawnBadStatusPurple(const D3DXVECTOR3& position) { return BadStatus(position, 0xA0643296); }
efEffect::CBatStatus* SpawnBadStatusRed(const D3DXVECTOR3& position) { return BadStatus(position, 0xA0C83232); }
efEffect::CBatStatus* SpawnBadStatusYellow(const D3DXVECTOR3& position) { return BadStatus(position, 0xA0969632); }
efEffect::CBatStatus* SpawnBadStatusBlack(const D3DXVECTOR3& position) { return BadStatus(position, 0x78000000); }
// The cures follow the same rule, with white at 0x78 and the rest at 0xA0.
efEffect::CCureStatus* SpawnCureStatusWhite(const D3DXVECTOR3& position) { return CureStatus(position, 0x78FFFFFF); }
efEffect::CCureStatus* SpawnCureStatusRed(const D3DXVECTOR3& position) { return CureStatus(position, 0xA0C83232); }
efEffect::CCureStatus* SpawnCureStatusOrange(const D3DXVECTOR3& position) { return CureStatus(position, 0xA0C85032); }
efEffect::CCureStatus* SpawnCureStatusBlue(const D3DXVECTOR3& position) { return CureStatus(position, 0xA03232C8); }
efEffect::CCureStatus* SpawnCureStatusPurple(const D3DXVECTOR3& position) { return CureStatus(position, 0xA0643296); }
