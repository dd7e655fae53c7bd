/*
 * Builds three battle effects: orbs sucked from a source into a gather point, a small shot ball,
 * and repeated ground waves. SpawnEffectSuck makes the orbs and hands the earliest arrival time to
 * CEffectSuck, which waits for it, lights one glow and ends. CWaveImpact makes a wave when
 * constructed and more from Update at a fixed interval. The spawn functions for the suck and the
 * waves also start the sounds.
 */
#include "effects/battle/Absorb.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "effects/HitSpark.h"
#include "effects/ParticleParts.h"
#include "effects/Sound.h"
#include "engine/system/Random.h"
#include "render/VertexMgr.h"

namespace {

constexpr int kOrbs = 20;
constexpr D3DCOLOR kOrbRgb = 0x6464C8;
constexpr double kGatherLifetime = 0.6;
constexpr float kGatherSize = 3.0f;
constexpr D3DCOLOR kGatherColor = 0xF06464C8;

// Two legs through a control point (first): out of the start by sqrt(2u)
// over the first half of the life, then into the end (second) by
// (2(u - 0.5))^2, reaching it exactly at the end of the life.
void InterpolateTwoLegs(float* out, const float* start, double elapsed, double lifetime, EaseFunc,
                        const float* control, const float* end)
{
    const double u = lifetime > 0.0 ? std::clamp(elapsed / lifetime, 0.0, 1.0) : 1.0;
    const float* from = u < 0.5 ? start : control;
    const float* to = u < 0.5 ? control : end;
    // The legs meet at u = 0.5, where the first has reached 1 and the second is at 0, so the orb
    // does not jump. It slows towards the control point and speeds up after it: u = 0.125 is half
    // way to it, u = 0.75 a quarter of the way on to the end.
    const double leg = u < 0.5 ? std::sqrt(2.0 * u) : (2.0 * (u - 0.5)) * (2.0 * (u - 0.5));
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(from[i] + (to[i] - from[i]) * leg);
}

// One orb on its way from the source to the gather point; its lifetime, or
// none when it was not made.
double SpawnSuckOrb(const D3DXVECTOR3& source, const D3DXVECTOR3& gatherPoint)
{
    const double lifetime = RandomDouble(0.35, 0.5) * 2.0;
    const float size = RandomFloatBetween(0.3f, 0.75f);
    const D3DCOLOR color = WithAlpha(kOrbRgb, RandomBetween(160, 220));
    // The control point lies 3 to 6 units from the source in a random direction, then 7.2 higher,
    // so the orbs fan out upwards before they turn in.
    const D3DXVECTOR3 control =
        source + RandomDirection() * (RandomFloatBetween(0.5f, 1.0f) * 6.0f) + D3DXVECTOR3(0.0f, 7.2f, 0.0f);
    CBillboard* orb = new (std::nothrow) CBillboard(BillboardDesc(source, size, size, 0.0f, color), lifetime, 2);
    // The lifetime drawn is returned without an orb too, so it still counts in SpawnEffectSuck's
    // minimum.
    if (orb == nullptr)
        return lifetime;
    orb->m_depthTest = 0;
    if (AddBillboardWithTexture("ball_03", orb, false) == nullptr)
        return lifetime;
    // InterpolateTwoLegs ignores the ease; LinearEase only fills its place.
    orb->m_positionTrack = {InterpolateTwoLegs, LinearEase, {control.x, control.y, control.z},
                            {gatherPoint.x, gatherPoint.y, gatherPoint.z}};
    orb->m_alphaTrack = AlphaEnvelope(0.2f, 0.8f);
    return lifetime;
}

} // namespace

efEffect::CEffectSuck::CEffectSuck(double gatherLifetime, double arrivalTime, const D3DXVECTOR3& gatherPoint,
                                   float gatherSize, D3DCOLOR gatherColor)
    : m_gatherLifetime(gatherLifetime), m_arrivalTime(arrivalTime), m_gatherPoint(gatherPoint),
      m_gatherSize(gatherSize), m_gatherColor(gatherColor)
{
}

bool efEffect::CEffectSuck::Update(double)
{
    if (m_time < m_arrivalTime)
        return true;
    CBillboard* glow = new (std::nothrow) CBillboard(
        BillboardDesc(m_gatherPoint, m_gatherSize, m_gatherSize, 0.0f, m_gatherColor), m_gatherLifetime, 2);
    if (glow == nullptr)
        return false;
    glow->m_depthTest = 0;
    if (AddBillboardWithTexture("ball_03", glow, false) == nullptr)
        return false;
    glow->m_alphaTrack = AlphaEnvelope(0.4f, 0.7f);
    // A step rarely ends right on the arrival time, so the glow starts as old as the overshoot: at
    // 0.73 s with arrival 0.70 s it begins 0.03 s into its life.
    glow->m_elapsed = m_time - m_arrivalTime;
    return false;
}

efEffect::CWaveImpact::CWaveImpact(double waveLifetime, double interval, const D3DXVECTOR3& position, float size,
                                   D3DCOLOR colorA, D3DCOLOR colorB, int32_t waveLimit)
    : m_waveLifetime(waveLifetime), m_interval(interval), m_position(position), m_size(size), m_colorA(colorA),
      m_colorB(colorB), m_waveLimit(waveLimit)
{
    // This wave does not go into m_wavesMade, so the limit applies only to those made by Update.
    MakeWave();
}

void efEffect::CWaveImpact::MakeWave() const
{
    SpawnGroundWave(m_waveLifetime, m_position, m_size, m_colorA, m_colorB, nullptr);
}

bool efEffect::CWaveImpact::Update(double step)
{
    const int waves = m_interval > 0.0 ? EmittedInStep(m_time, step, m_interval) : 0;
    for (int i = 0; i < waves && m_wavesMade < m_waveLimit; ++i) {
        MakeWave();
        ++m_wavesMade;
    }
    return m_wavesMade < m_waveLimit;
}

efEffect::CEffectSuck* SpawnEffectSuck(const D3DXVECTOR3& source, const D3DXVECTOR3& gatherPoint)
{
    double arrival = 0.0;
    for (int i = 0; i < kOrbs; ++i) {
        const double lifetime = SpawnSuckOrb(source, gatherPoint);
        // The first lifetime replaces the 0, which would otherwise win the minimum. Lifetimes of
        // 0.82, 0.74 and 0.91 give 0.74, the moment the glow is due.
        arrival = i == 0 ? lifetime : std::min(arrival, lifetime);
    }
    SpawnHitFlash(0.2, source, 6.0f, 0x3232C8, 0x6464C8);
    PlaySe("ef044", 100);
    PlaySe("ef109", 100);
    return new (std::nothrow) efEffect::CEffectSuck(kGatherLifetime, arrival, gatherPoint, kGatherSize, kGatherColor);
}

CBillboard* SpawnShotBall(const D3DXVECTOR3& from, const D3DXVECTOR3& to)
{
    CBillboard* ball = new (std::nothrow) CBillboard(BillboardDesc(from, 0.8f, 0.8f, 0.0f, 0xC8C86432), 0.2, 2);
    if (ball == nullptr || AddBillboardWithTexture("ball_03", ball, false) == nullptr)
        return nullptr;
    ball->m_positionTrack = MoveTo(to, LinearEase);
    ball->m_alphaTrack = AlphaEnvelope(0.1f, 0.9f);
    return ball;
}

efEffect::CWaveImpact* SpawnWaveImpact(const D3DXVECTOR3& position)
{
    PlaySe("ef073", 100);
    // The height passed in is dropped: the waves lie at y = 0.1.
    return new (std::nothrow) efEffect::CWaveImpact(0.4, 0.1, D3DXVECTOR3(position.x, 0.1f, position.z), 8.0f,
                                                    0x4B6464C8, 0x5AC86432, 3);
}
