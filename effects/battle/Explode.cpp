/*
 * Emits flame puffs in batches of four per period until the explosion's duration has passed.
 * Update places the puffs, on a growing ring or shell or scattered within the start radius, and
 * EmitParticle gives each its random look and its tracks. The emitted count links the two: Update
 * will not finish while it is 0. The coloured spawners share one flat setup.
 */
#include "effects/battle/Explode.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "effects/ParticleParts.h"
#include "effects/Sound.h"
#include "engine/system/Random.h"
#include "render/VertexMgr.h"

namespace {

constexpr int kPuffsPerPeriod = 4;
constexpr int kPuffLayer = 2;

efEffect::CExplode* SpawnFlatExplosion(const D3DXVECTOR3& position, float size, D3DCOLOR color)
{
    PlaySe("ef060", 100);
    PlaySe("ef061", 100);
    // Size 4 gives 0.4 s, puffs of 3 and a final radius of 4. From size 8 on the duration stays at
    // 0.8 s.
    return new (std::nothrow) efEffect::CExplode(std::min(0.1 * size, 0.8), position, std::max(0.5f * size, 3.0f), 0.0f,
                                                 size, false, color, 0xFFFFFFFF, false);
}

} // namespace

efEffect::CExplode::CExplode(double duration, const D3DXVECTOR3& position, float particleSize, float startRadius,
                             float endRadius, bool spherical, D3DCOLOR color, uint32_t particleMasks, bool depthTest)
    : m_duration(duration), m_position(position), m_particleSize(particleSize), m_startRadius(startRadius),
      m_endRadius(endRadius), m_spherical(spherical), m_color(color), m_particleMasks(particleMasks),
      m_period(spherical ? 0.05 : 0.1), m_depthTest(depthTest)
{
    m_resources.Preload("explo_00");
}

bool efEffect::CExplode::Update(double step)
{
    // Leaves before the progress below divides by the duration.
    if (m_duration == 0.0)
        return false;
    const int periods = EmittedInStep(m_time, step, m_period);
    if (m_endRadius != kNoEndRadius) {
        for (int i = 0; i < periods; ++i) {
            // Each batch is dated from the start of the step, so a long frame still leaves
            // separate rings. With a duration of 0.8, an end radius of 8 and a step from 0.1 s,
            // the first two rings have radii 1 and 2.
            const double progress = (m_time - step + m_period * i) / m_duration;
            const float radius = m_startRadius + (m_endRadius - m_startRadius) * static_cast<float>(progress);
            for (int k = 0; k < kPuffsPerPeriod; ++k) {
                const D3DXVECTOR3 offset = m_spherical ? RandomInShell(0.8f, 1.2f) : RandomInRing(0.8f, 1.2f);
                EmitParticle(m_position + offset * radius);
            }
        }
    } else {
        for (int i = 0; i < kPuffsPerPeriod * periods; ++i) {
            const D3DXVECTOR3 direction = m_spherical ? RandomDirection() : RandomDirectionXZ();
            // The square root spreads a flat scatter evenly over the disc: a quarter of the draws
            // fall within half the radius, which is a quarter of the area.
            EmitParticle(m_position + direction * (std::sqrt(RandomUnitFloat()) * m_startRadius));
        }
    }
    // An explosion shorter than its period stays alive until it has emitted once.
    return m_emittedCount == 0 || m_time < m_duration;
}

void efEffect::CExplode::EmitParticle(const D3DXVECTOR3& at)
{
    const float angle = RandomFloatUpTo(kTwoPi);
    const D3DCOLOR color = WithAlpha(m_color, RandomBetween(100, 200));
    const double lifetime = RandomFloatBetween(0.6f, 0.9f);
    const float rise = RandomFloatUpTo(0.4f * m_particleSize);
    const float size = RandomFloatBetween(0.7f, 1.4f) * m_particleSize;
    CBillboard* puff = NewBillboard(at, 0.0f, 0.0f, angle, color, lifetime, kPuffLayer);
    puff->m_updateMask = m_particleMasks;
    puff->m_drawMask = m_particleMasks;
    puff->m_depthTest = m_depthTest ? 1 : 0;
    // Counted before the add, so puffs that fail to be added still let Update finish.
    ++m_emittedCount;
    if (AddBillboardWithTexture("explo_00", puff, false) == nullptr)
        return;
    puff->m_positionTrack = {InterpolateVector3Rate, LinearEase, {0.0f, rise, 0.0f}, {}};
    puff->m_sizeTrack = GrowTo(size, size, Sqrt2Ease);
    puff->m_alphaTrack = AlphaEnvelope(0.0f, 0.6f);
}

efEffect::CExplode* SpawnExplodeYellow(const D3DXVECTOR3& position, float size)
{
    return SpawnFlatExplosion(position, size, 0x969632);
}

efEffect::CExplode* SpawnExplodeRed(const D3DXVECTOR3& position, float size)
{
    return SpawnFlatExplosion(position, size, 0xC85032);
}

efEffect::CExplode* SpawnExplodePurple(const D3DXVECTOR3& position, float size)
{
    return SpawnFlatExplosion(position, size, 0x643296);
}
