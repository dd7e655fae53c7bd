/*
 * Runs two timed skill hits built from other effects. One emitter stacks three rotating hits on
 * top of each other, the first from its constructor and the others from its updates; the other
 * throws out three streaks from its updates. Both count what they have emitted and end on that
 * count, not on a duration. The spawn functions play the cues or the hit spark first and then make
 * the emitter.
 */
#include "effects/battle/SkillHits.h"

#include <new>

#include "effects/HitSpark.h"
#include "effects/Sound.h"
#include "effects/battle/RotateHit.h"
#include "render/VertexMgr.h"

namespace {

constexpr double kStackPeriod = 0.02;
constexpr float kStackRise = 1.5f;
constexpr int kStackedHits = 3;
constexpr double kStreakPeriod = 0.04;
constexpr int kStreaks = 3;

void SpawnSkillGroundWave(const D3DXVECTOR3& ground, float size)
{
    SpawnGroundWave(0.7, ground, 3.0f * size, 0x4B6464C8, 0x5AC86432, nullptr);
}

} // namespace

namespace efEffect {

// The ground point is stored apart because the position climbs with each hit while both waves have
// to stay at height 0.1. The stage counts hits made, so it leaves here as 1.
CTsubakiSkill3::CTsubakiSkill3(const D3DXVECTOR3& position, float size, D3DCOLOR color)
    : m_position(position), m_ground(position.x, 0.1f, position.z), m_size(size), m_color(color)
{
    new (std::nothrow) CRotateHit(m_position, m_size, m_color);
    SpawnSkillGroundWave(m_ground, m_size);
    m_stage = 1;
}

bool CTsubakiSkill3::Update(double step)
{
    for (int i = EmittedInStep(m_time, step, kStackPeriod); i > 0; --i) {
        m_position.y += kStackRise;
        new (std::nothrow) CRotateHit(m_position, m_size, m_color);
        // Tested before the increment, so it is true when two hits exist and this is the third.
        // From y = 0 the hits sit at 0, 1.5 and 3, and the wave joins the one at 3.
        if (m_stage == kStackedHits - 1)
            SpawnSkillGroundWave(m_ground, m_size);
        // Returning from inside the loop drops marks left over in a long step, so a fourth hit
        // cannot appear.
        if (++m_stage == kStackedHits)
            return false;
    }
    return true;
}

CKaedeSkill1::CKaedeSkill1(const D3DXVECTOR3& position) : m_position(position) {}

bool CKaedeSkill1::Update(double step)
{
    for (int i = EmittedInStep(m_time, step, kStreakPeriod); i > 0; --i) {
        SPrimitiveDesc description;
        description.InitBillboard(m_position, 3.0f, 3.0f, -0.1f, 0x786464C8, {0.0f, 0.0f, 1.0f, 1.0f});
        if (CBillboard* streak =
                AddBillboardWithTexture("ball_03", new (std::nothrow) CBillboard(description, 0.2, 2), false)) {
            streak->m_depthTest = 0;
            // The square of 3 stretches to 50 wide while its height shrinks to 0, which turns a
            // round ball texture into a thin line of light.
            streak->m_sizeTrack = {InterpolateVector2To, LinearEase, {50.0f, 0.0f}, {}};
            streak->m_alphaTrack = {InterpolateScalarEnvelope, LinearEase, {0.1f}, {0.7f}};
        }
        // Counts the attempt even when no billboard was added, so the emitter still ends after
        // three marks.
        if (++m_emitted == kStreaks)
            return false;
    }
    return true;
}

} // namespace efEffect

efEffect::CTsubakiSkill3* SpawnTsubakiSkill3(const D3DXVECTOR3& position)
{
    PlaySe("ef073", 100);
    PlaySe("ef810", 100);
    PlaySe("ef703", 100);
    return new (std::nothrow) efEffect::CTsubakiSkill3(position, 12.0f, 0xC8C83232);
}

efEffect::CKaedeSkill1* SpawnKaedeSkill1(const D3DXVECTOR3& position)
{
    SpawnHitSpark(position, 6.0f, 0xC86432, 0xC83232);
    return new (std::nothrow) efEffect::CKaedeSkill1(position);
}
