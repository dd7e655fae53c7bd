/*
 * Throws lightning bolts from a centre at a fixed rate and ends after a number set by the
 * lifetime. Update works out how many periods the step crossed and calls ThrowBolt for each, which
 * rolls a direction, width and shape, adds sparks if asked and counts the bolt. Bolts and sparks
 * have lifetimes of their own.
 */
#include "effects/ThunderBall.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "effects/Lightning.h"
#include "effects/ParticleParts.h"
#include "engine/system/Random.h"
#include "render/EffectTextures.h"
#include "render/VertexMgr.h"

namespace {

constexpr double kBoltPeriod = 0.015;
// Successive bolts of one step reach out as if thrown this far apart.
constexpr double kBoltSpacing = 0.03;
constexpr double kBoltsPerSecond = 35.0;
constexpr double kBoltLifetime = 0.7;
constexpr int32_t kSparkLayer = 2;

// A spark's glow is on or off at random each time it is evaluated.
float RandomBlinkEase(double t) { return Random(2) != 0 ? 0.0f : static_cast<float>(t); }

} // namespace

CThunderBall::CThunderBall(double lifetime, const D3DXVECTOR3& centre, float radius, float thickness, bool sparks,
                           bool blueSparks)
    : CEffect(16, 1, 1, 0.0, kRegisterMode),
      m_lifetime(lifetime),
      m_centre(centre),
      m_radius(radius),
      m_thickness(thickness),
      m_scale(radius / 18.0f),
      m_sparks(sparks ? 1 : 0),
      m_blueSparks(blueSparks ? 1 : 0)
{
}

bool CThunderBall::Update(double step)
{
    // Counts the multiples of the period passed in this step: from 0.034 s to 0.050 s the
    // quotients go from 2 to 3, so one bolt is due.
    const double bolts = std::trunc(m_time / kBoltPeriod) - std::trunc((m_time - step) / kBoltPeriod);
    for (double k = 0.0; k < bolts; ++k)
        if (!ThrowBolt(m_time - step + k * kBoltSpacing))
            return false;
    return true;
}

bool CThunderBall::ThrowBolt(double boltTime)
{
    const D3DXVECTOR3 direction = RandomDirection();
    // The reach grows with the fourth root of time, full at half the lifetime.
    const double growth = m_lifetime > 0.0 ? std::pow(boltTime / (0.5 * m_lifetime), 0.25) : 1.0;
    // The scale enters the reach as well, so it follows the radius squared: radius 18 reaches 18
    // at a growth of 1, radius 9 reaches 9 * 0.5 = 4.5.
    const D3DXVECTOR3 end = m_centre + direction * static_cast<float>(m_radius * m_scale * growth);
    const float width = RandomFloatBetween(0.6f, 1.0f) * m_scale * m_thickness;
    const float jitter = RandomFloatBetween(1.8f, 2.2f) * m_scale;
    const int segments = RandomIntBetween(5, 9);
    if (CLightningVolt* bolt =
            NewLightningVolt(kBoltLifetime, m_centre, (m_centre + end) / 2.0f, end, width, true, jitter, segments)) {
        bolt->m_taperEnds = 1;
        bolt->m_depthTest = 0;
        // Without blue sparks the bolt's texture is replaced, so the flag changes the bolts as
        // well as the sparks.
        if (!m_blueSparks)
            LoadEffectTexture(&bolt->m_texture, "thunder_04", 0);
    }
    if (m_sparks)
        ThrowSparks();
    // Counted even if no bolt could be made, so failed allocations cannot keep the ball alive. A
    // lifetime of 1 s asks for 35 bolts, which at one per 0.015 s are done after about 0.53 s.
    ++m_boltsMade;
    // A lifetime below 1/70 s rounds to no bolts: the ball still makes one.
    const double target = std::round(m_lifetime * kBoltsPerSecond);
    return !(m_boltsMade >= (target >= 1.0 ? target : 1.0));
}

void CThunderBall::ThrowSparks()
{
    for (int i = 0; i < 2; ++i) {
        const double lifetime = RandomDouble(0.5, 0.8);
        const float size = RandomFloatBetween(0.8f, 2.4f) * m_scale;
        const D3DXVECTOR3 direction = RandomDirection();
        // With the scale at radius / 18 this spreads the sparks from 1/18 to 17/18 of the radius.
        const D3DXVECTOR3 at = m_centre + direction * (RandomFloatBetween(1.0f, 17.0f) * m_scale);
        SPrimitiveDesc description;
        description.InitBillboard(at, size, size, 0.0f, m_blueSparks ? 0xFF6464C8 : 0xFFC86432, kWholeTexture);
        CBillboard* spark = AddBillboardWithTexture(
            "ball_02", new (std::nothrow) CBillboard(description, lifetime, kSparkLayer), false);
        if (spark == nullptr)
            continue;
        spark->m_alphaTrack = {InterpolateScalarEnvelope, RandomBlinkEase, {0.1f}, {0.7f}};
    }
}

CThunderBall* SpawnThunderBall(double lifetime, const D3DXVECTOR3& centre, float radius, float thickness, bool sparks,
                               bool blueSparks)
{
    return new (std::nothrow) CThunderBall(lifetime, centre, radius, thickness, sparks, blueSparks);
}
