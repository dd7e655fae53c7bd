/*
 * Runs two emitters. The aura gives off four pulses, each a flat ring and a flame tube, at a fixed
 * interval. The beam makes a charging tube in its constructor, waits until that tube's time is up,
 * and then sends out orbs and snap tubes on two separate clocks until both counts are full. Pieces
 * are given their motion when they are made and are not touched again, so the emitters hold
 * nothing but counters and settings.
 */
#include "effects/battle/SkillPulse.h"

#include <new>

#include "effects/CylinderModel.h"
#include "effects/HitSpark.h"
#include "effects/ParticleParts.h"
#include "effects/Sound.h"
#include "effects/battle/Thrust.h"
#include "engine/system/Random.h"
#include "render/VertexMgr.h"

namespace {

constexpr double kPulsePeriod = 0.15;
constexpr uint32_t kPulses = 4;
constexpr float kFlameTurn = 0.15707964f;
constexpr float kMinSkillSize = 3.0f;
constexpr double kChargeTime = 0.4;
constexpr double kOrbPeriod = 0.02;
constexpr double kSnapPeriod = 0.1;
constexpr TextureRect kTubeTexture{0.0f, 0.0f, 3.0f, 1.0f};

// The beam's tube: white, clear at its first ring, alpha 150 at its last.
CEffectModel* NewBeamTube(const D3DXVECTOR3& at, const D3DXVECTOR3& scale, const D3DXVECTOR3& direction)
{
    // The 0.4 s life equals the beam's charge time, so the charging tube runs out just as the orbs
    // begin.
    CEffectModel* tube = NewCylinderModel(ModelDesc(at, scale, 0.0f, 0x00FFFFFF, 0x96FFFFFF, kTubeTexture), 0.4, 2, 32,
                                          1.2f, 0.6f, "effect06");
    if (tube == nullptr)
        return nullptr;
    tube->m_alphaTrack = AlphaEnvelope(0.1f, 0.7f);
    tube->SetDirection(&direction);
    return tube;
}

efEffect::CSkill* SpawnSkill(const char* sound, const D3DXVECTOR3& position, float size, D3DCOLOR rgb)
{
    PlaySe(sound, 100);
    // A NaN size fails the comparison and takes the floor too.
    return new (std::nothrow) efEffect::CSkill(position, size > kMinSkillSize ? size : kMinSkillSize, rgb);
}

} // namespace

// The 24 orbs go through this table twice. It begins and ends with white, so two white orbs follow
// each other where it wraps.
const D3DCOLOR efEffect::CGodPower::kOrbColors[12] = {0xA0FFFFFF, 0xA064FA14, 0xA032C832, 0xA06464C8,
                                                      0xA03232C8, 0xA0643296, 0xA0969632, 0xA0C86432,
                                                      0xA0C85032, 0xA0C83232, 0xA0C86496, 0xA0FFFFFF};

// The alpha is cleared because ring and flame put in their own with WithAlpha.
efEffect::CSkill::CSkill(const D3DXVECTOR3& position, float size, D3DCOLOR rgb)
    : m_position(position), m_size(size), m_rgb(rgb & 0x00FFFFFF)
{
}

bool efEffect::CSkill::Update(double step)
{
    const int pulses = EmittedInStep(m_time, step, kPulsePeriod);
    const D3DXVECTOR3 at = m_position + D3DXVECTOR3(0.0f, 0.1f, 0.0f);
    const float z = m_size;
    // The count test caps the total at four however many marks a long step spans.
    for (int i = 0; i < pulses && m_pulsesMade < kPulses; ++i) {
        SpawnFlatGrowingRing("circle_18", 0.5, at, 1.6f * z, WithAlpha(m_rgb, 0x78), 2, 1);
        const float angle = RandomFloatUpTo(kTwoPi);
        // The tube widens while its height runs down to nothing: at the smallest size of 3 it goes
        // from 2.1 x 12 x 2.1 to 3 x 0 x 3.
        if (CEffectModel* flame = NewCylinderModel(ModelDesc(at, D3DXVECTOR3(0.7f * z, 4.0f * z, 0.7f * z), angle,
                                                             WithAlpha(m_rgb, 0), WithAlpha(m_rgb, 0x64), kTubeTexture),
                                                   0.5, 2, 12, 1.5f, 1.0f, "effect09")) {
            flame->m_scaleTrack = MoveTo(D3DXVECTOR3(z, 0.0f, z), LinearEase);
            // The track takes an end angle, not a turn, so the random start angle has to be added;
            // the flame then turns by 0.157 radians, or 9 degrees, from wherever it began.
            flame->m_angleTrack = {InterpolateScalarTo, LinearEase, {angle + kFlameTurn}, {}};
            flame->m_alphaTrack = AlphaEnvelope(0.2f, 0.6f, Pow2Ease);
        }
        // Counted whether or not the flame could be made, so a failure does not prolong the aura.
        if (++m_pulsesMade == kPulses)
            return false;
    }
    return m_pulsesMade < kPulses;
}

efEffect::CGodPower::CGodPower(const D3DXVECTOR3& start, const D3DXVECTOR3& direction, float size, bool playSound)
    : m_start(start), m_direction(direction), m_size(size)
{
    // The tube narrows and lengthens as it moves forward. At size 15 its width goes from 54 to 9,
    // its length from 2 to 8, and it travels 9 units, which relies on the direction being a unit
    // vector.
    if (CEffectModel* charge =
            NewBeamTube(start, D3DXVECTOR3(3.6f * size, -2.0f, 3.6f * size), direction)) {
        charge->m_positionTrack = MoveTo(start + direction * (0.6f * size), SqrtEase);
        charge->m_scaleTrack = MoveTo(D3DXVECTOR3(0.6f * size, -8.0f, 0.6f * size), SqrtEase);
    }
    if (playSound)
        PlaySe("ef109", 100);
}

void efEffect::CGodPower::MakeOrb()
{
    const D3DCOLOR color = kOrbColors[m_orbsMade % 12];
    // Counted before the orb is made, so a failed orb uses up its turn and colour and Update can
    // still reach its end.
    ++m_orbsMade;
    CBillboard* orb = new (std::nothrow) CBillboard(BillboardDesc(m_start, m_size, m_size, 0.0f, color), 0.8, 2);
    if (orb == nullptr)
        return;
    orb->m_depthTest = 0;
    if (AddBillboardWithTexture("ball_02", orb, false) == nullptr)
        return;
    // Five sizes along the beam: 75 units at size 15, covered in the orb's 0.8 s.
    orb->m_positionTrack = MoveTo(m_start + m_direction * (5.0f * m_size), LinearEase);
    orb->m_alphaTrack = AlphaEnvelope(0.2f, 0.7f);
}

void efEffect::CGodPower::MakeSnapTube()
{
    ++m_snapTubesMade;
    // Starts from the place and scale at which the charging tube ended and runs back to where that
    // one began, so the two sets of numbers must be changed together.
    CEffectModel* tube = NewBeamTube(m_start + m_direction * (0.6f * m_size),
                                     D3DXVECTOR3(0.6f * m_size, -8.0f, 0.6f * m_size), m_direction);
    if (tube == nullptr)
        return;
    tube->m_positionTrack = MoveTo(m_start, Pow2Ease);
    tube->m_scaleTrack = MoveTo(D3DXVECTOR3(3.6f * m_size, -2.0f, 3.6f * m_size), Pow2Ease);
}

bool efEffect::CGodPower::Update(double step)
{
    if (m_time < kChargeTime)
        return true;
    // True in just the one step that crosses 0.4 s, because the time already includes the step: at
    // 0.42 with a step of 0.05 the step began at 0.37. The next step begins at 0.42 and stays
    // silent.
    if (m_time - step < kChargeTime) {
        for (const char* sound : {"ef044", "ef703", "ef933"})
            PlaySe(sound, 100);
    }
    const int orbs = EmittedInStep(m_time, step, kOrbPeriod);
    for (int i = 0; i < orbs && m_orbsMade < kOrbs; ++i)
        MakeOrb();
    const int tubes = EmittedInStep(m_time, step, kSnapPeriod);
    for (int i = 0; i < tubes && m_snapTubesMade < kSnapTubes; ++i)
        MakeSnapTube();
    // With short steps the orbs decide the end: 24 at 0.02 s take about 0.48 s, while three tubes
    // at 0.1 s take about 0.3 s.
    return m_orbsMade < kOrbs || m_snapTubesMade < kSnapTubes;
}

efEffect::CSkill* SpawnSkillOrange(const D3DXVECTOR3& position, float size)
{
    return SpawnSkill("ef802", position, size, 0xC86432);
}

efEffect::CSkill* SpawnSkillBlue(const D3DXVECTOR3& position, float size)
{
    return SpawnSkill("ef107", position, size, 0x6464C8);
}

efEffect::CGodPower* SpawnGodPower(const D3DXVECTOR3& start, const D3DXVECTOR3& toward)
{
    D3DXVECTOR3 direction;
    D3DXVec3Normalize(&direction, &toward);
    return new (std::nothrow) efEffect::CGodPower(start, direction, 15.0f, true);
}
