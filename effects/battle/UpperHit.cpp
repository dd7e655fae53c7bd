/*
 * Sends a column of bursts up from a hit point while sparks fly from its foot. The CUpperHitEx
 * constructor sets down the ring, smoke, embers and light once; its Update then creates
 * CTwinkleBom emitters, each higher and smaller than the one before, and ends with the one that
 * reaches the top. A CTwinkleBom runs on its own clock: two balls swell at once, and late in its
 * life it scatters small sparks. Its creator keeps no pointer to it.
 */
#include "effects/battle/UpperHit.h"

#include <cmath>
#include <new>

#include "effects/EffectLight.h"
#include "effects/ParticleParts.h"
#include "effects/Sound.h"
#include "effects/battle/Embers.h"
#include "effects/battle/SharedSpawns.h"
#include "engine/system/Random.h"
#include "render/VertexMgr.h"

namespace {

constexpr double kBurstPeriod = 0.05;
constexpr double kSparkPeriod = 0.01;
constexpr double kSparkSpell = 0.25;
constexpr float kStreakTurn = 0.6283185f;

} // namespace

efEffect::CUpperHitEx::CUpperHitEx(const D3DXVECTOR3& position, float size, bool playSounds)
    : m_position(position), m_size(size)
{
    SpawnGrowingRing("circle_11", 0.7, position, size * 10.0f, 0xC8C86432, 2, 1);
    SpawnSmoke(position + D3DXVECTOR3(0.0f, size / 2, 0.0f), size * 3.0f, 0xA0C8C8C8, true);
    SpawnEmberFountain(position, size);
    const float lightAt[3] = {position.x, position.y + 1.0f, position.z};
    // The same tone as the ring above: 200, 100 and 50 over 255.
    const float warm[4] = {0.7843138f, 0.3921569f, 0.1960784f, 1.0f};
    SpawnAutoLight(0.05, 0.5, 0.4, lightAt, warm, size * 7.5f, LinearEase);
    if (playSounds) {
        for (const char* sound : {"ef073", "ef060", "ef061", "ef803", "ef064", "ef077"})
            PlaySe(sound, 100);
    }
}

bool efEffect::CUpperHitEx::Update(double step)
{
    const double before = m_time - step;
    const int bursts = EmittedInStep(m_time, step, kBurstPeriod);
    for (int i = 0; i < bursts; ++i) {
        // Both the time and the count grow from burst to burst. With the count starting at zero
        // and frames far shorter than 0.05 s, progress is about 0.1, 0.3, 0.5, 0.7, 0.9 and 1.1,
        // so the sixth burst, near 0.3 s, is the last.
        const float progress = static_cast<float>(2.0 * (before + kBurstPeriod * m_burstCount));
        // Blends from 1.5 to 0.7 sizes: at size 6, from 9 at the foot to 4.2 at a height of 18.
        const float burst = 1.5f * m_size + progress * (0.7f * m_size - 1.5f * m_size);
        new (std::nothrow) CTwinkleBom(0.4, m_position + D3DXVECTOR3(0.0f, 3.0f * m_size * progress, 0.0f), burst,
                                       0x80C84146, 1.1f * burst);
        // Tested after the spawn, so the topmost burst still appears; the effect has no other way
        // to end.
        if (progress >= 1.0f)
            return false;
        ++m_burstCount;
    }
    if (before < kSparkSpell) {
        const int sparks = EmittedInStep(m_time, step, kSparkPeriod);
        for (int i = 0; i < sparks; ++i) {
            const double lifetime = RandomDouble(0.4, 0.5);
            const float u = RandomUnitFloat();
            // u links length and turn: 0 gives the full length and no turn, 1 gives 60 % of the
            // length and a turn of 36 degrees to either side.
            const float length = (1.0f - 0.4f * u * u) * RandomFloatBetween(1.6f, 2.6f) * 1.6f * 0.7f * m_size;
            const float width = RandomFloatBetween(0.002f, 0.02f) * length;
            const D3DCOLOR color = WithAlpha(0xC84146, RandomBetween(160, 240));
            const float turn = (Random(2) == 1 ? -kStreakTurn : kStreakTurn) * u * u;
            const float slide = RandomFloatBetween(2.7f, 3.2f);
            SpawnSparkStreak(lifetime, length, width, color, turn, slide, m_position);
        }
    }
    return true;
}

efEffect::CTwinkleBom::CTwinkleBom(double lifetime, const D3DXVECTOR3& centre, float burstSize, D3DCOLOR color,
                                   float sparkRadius)
    : m_lifetime(lifetime), m_centre(centre), m_burstSize(burstSize), m_color(color), m_sparkRadius(sparkRadius)
{
    const struct {
        float from, to;
    } kBalls[] = {{0.5f, 1.0f}, {0.35f, 0.7f}};
    for (const auto& ball : kBalls) {
        const float from = ball.from * burstSize;
        const float to = ball.to * burstSize;
        CBillboard* puff =
            NewBillboard(centre, from, from, RandomFloatUpTo(kTwoPi), color, lifetime, 2);
        puff->m_depthTest = 0;
        if (AddBillboardWithTexture("explo_00", puff, false) == nullptr)
            continue;
        puff->m_sizeTrack = GrowTo(to, to, SqrtEase);
        puff->m_alphaTrack = AlphaEnvelope(0.2f, 0.7f);
    }
}

bool efEffect::CTwinkleBom::Update(double step)
{
    const double period = 0.15 * m_lifetime;
    // At lifetime 0.4 the period is 0.06 s, so rounds of twenty sparks fall at about 0.24, 0.30
    // and 0.36 s. The second test keeps a zero period away from EmittedInStep.
    if (m_time >= 0.6 * m_lifetime && period > 0.0) {
        const int rounds = EmittedInStep(m_time, step, period);
        for (int i = 0; i < 20 * rounds; ++i) {
            const D3DXVECTOR3 direction = RandomDirection();
            // The root favours the outer part: 0.25 already gives half the radius. Each spark
            // starts at half its distance and drifts to 0.9 of it while doubling in size.
            const float distance = m_sparkRadius * std::sqrt(RandomFloatUpTo(1.0f));
            const float size = RandomFloatBetween(0.05f, 0.4f) * m_burstSize;
            CBillboard* spark = NewBillboard(m_centre + direction * (distance / 2), size / 2, size / 2, 0.0f,
                                             m_color, 0.6 * m_lifetime, 2);
            spark->m_depthTest = 0;
            if (AddBillboardWithTexture("ball_02", spark, false) == nullptr)
                continue;
            spark->m_positionTrack = MoveTo(m_centre + direction * (0.9f * distance), LinearEase);
            spark->m_sizeTrack = GrowTo(size, size, SqrtEase);
            spark->m_alphaTrack = AlphaEnvelope(0.1f, 0.7f);
        }
    }
    return m_time < 0.9 * m_lifetime;
}

efEffect::CUpperHitEx* SpawnUpperHitEx(const D3DXVECTOR3& position)
{
    return new (std::nothrow) efEffect::CUpperHitEx(position, 6.0f, true);
}
