/*
 * Emits the particles that make up a trap's marker, either a coloured glow or grey smoke.
 * SpawnTrapMarker picks the kind from a type table, and the owner then sets position, size, colour
 * and alpha. Update compares the marker's clock with a period for each kind of particle and emits
 * as many as the step crossed. Particles take position, size and alpha when they are made, so a
 * later setter call changes only new ones.
 */
#include "effects/TrapMarker.h"

#include <algorithm>
#include <new>

#include "effects/HitSpark.h"
#include "effects/ParticleParts.h"
#include "engine/system/Random.h"
#include "render/ParticleCurves.h"
#include "render/VertexMgr.h"

namespace {

constexpr int32_t kSparkLayer = 2;
constexpr int32_t kAdditiveLayer = 3;
constexpr int32_t kSmokeLayer = 1;
const D3DXVECTOR3 kGroundAxis(0.0f, 1.0f, 0.0f);

constexpr double kRingPeriod = 0.1;
constexpr double kCirclePeriod = 0.6;
constexpr double kBallPeriod = 0.1;
constexpr double kSparkPeriod = 0.25;
constexpr double kSmokePeriod = 0.06;

struct MarkerLook {
    int32_t type;
    D3DCOLOR color;
    bool sparks;
};
// Colours are alpha then RGB. 10003 has no RGB, which CTrap turns into a white additive glow; only
// 10004 throws sparks.
constexpr MarkerLook kTrapLooks[] = {
    {10000, 0xB4F01414, false}, {10001, 0x6400FF00, false}, {10002, 0x64FFFF00, false},
    {10003, 0x78000000, false}, {10004, 0xF01414F0, true},  {10005, 0x64FFFFFF, false},
};
constexpr D3DCOLOR kSmokeColor = 0x80808080;

// A point around the marker within `size` on the ground plane.
D3DXVECTOR3 PointAround(const D3DXVECTOR3& centre, float size)
{
    const D3DXVECTOR3 direction = RandomDirectionXZ();
    return centre + direction * (RandomUnitFloat() * size);
}

// A quad lying flat on the ground at the position.
CBillboard* AddFlatQuad(const char* textureName, const D3DXVECTOR3& position, float halfSize, float angle,
                        D3DCOLOR color, double lifetime, int32_t layer)
{
    // The upward axis makes the quad face the sky instead of the camera.
    return AddBillboardWithTexture(
        textureName,
        NewFacingQuad(BillboardDesc(position, halfSize, halfSize, angle, color), lifetime, layer, kGroundAxis), false);
}

void RiseBy(CBillboard* particle, const D3DXVECTOR3& from, float height)
{
    particle->m_positionTrack = MoveTo(from + D3DXVECTOR3(0.0f, height, 0.0f), LinearEase);
}

uint32_t Scaled(uint32_t alpha, double factor) { return static_cast<uint32_t>(alpha * factor); }

} // namespace

namespace efEffect {

CTrapMarker::CTrapMarker(D3DCOLOR color, const char* textureName) : CEffect(16, 1, 1, 0.0, 0), m_color(color)
{
    m_textures.Preload(textureName);
}

void CTrapMarker::SetPosition(const float* position)
{
    m_position = D3DXVECTOR3(position[0], position[1], position[2]);
}

void CTrapMarker::SetSize(float size) { m_size = size; }

void CTrapMarker::SetColor(uint32_t color) { m_color = color; }

// The comparison is unsigned, so the stored value stays within 0 to 255 and the product in
// ParticleAlpha cannot overflow.
void CTrapMarker::SetAlpha(uint32_t alpha) { m_alpha = static_cast<int32_t>(std::min<uint32_t>(alpha, 255)); }

// A colour alpha of 180 with a marker alpha of 128 gives 23040 / 255 = 90; dividing before
// multiplying would round nearly all of it away.
uint32_t CTrapMarker::ParticleAlpha() const { return (m_color >> 24) * static_cast<uint32_t>(m_alpha) / 255; }

CTrap::CTrap(D3DCOLOR color, bool sparks) : CTrapMarker(color, "ball_03"), m_particleLayer(kSparkLayer), m_sparks(sparks)
{
    // A colour without RGB glows white and adds up on the additive layer.
    if ((color & 0x00FFFFFF) == 0) {
        // Done only here: a colour without RGB set later through SetColor is used as it is, and
        // the layer stays as chosen at construction.
        m_color = color | 0x00FFFFFF;
        m_particleLayer = kAdditiveLayer;
    }
}

bool CTrap::Update(double step)
{
    // Periods that pass while the alpha is 0 are not made up later, as the counts below look only
    // at the current step.
    if (m_alpha == 0)
        return true;
    for (int i = EmittedInStep(m_time, step, kRingPeriod); i > 0; --i)
        EmitRing();
    for (int i = EmittedInStep(m_time, step, kCirclePeriod); i > 0; --i)
        EmitCircle();
    for (int i = EmittedInStep(m_time, step, kBallPeriod); i > 0; --i)
        EmitBall();
    if (m_sparks)
        for (int i = EmittedInStep(m_time, step, kSparkPeriod); i > 0; --i)
            EmitSpark();
    return true;
}

void CTrap::EmitRing()
{
    // The clock is the starting angle, so rings made 0.1 s apart start 0.1 rad apart. Each lives
    // 0.5 s, so about five overlap.
    const float angle = static_cast<float>(m_time);
    CBillboard* ring = AddFlatQuad("s_ring0", m_position, 0.9f * m_size, angle,
                                   WithAlpha(m_color, Scaled(ParticleAlpha(), 0.6)), 0.5, m_particleLayer);
    if (ring == nullptr)
        return;
    ring->m_angleTrack = {InterpolateScalarTo, LinearEase, {angle + 0.2f}, {}};
    ring->m_alphaTrack = AlphaEnvelope(0.1f, 0.7f);
}

void CTrap::EmitCircle()
{
    CBillboard* circle = AddFlatQuad("circle_04", m_position, 0.0f, 0.0f,
                                     WithAlpha(m_color, Scaled(ParticleAlpha(), 0.7)), 1.6, m_particleLayer);
    if (circle == nullptr)
        return;
    // The circle starts at size 0 and grows by square root, fast at first. Living 1.6 s and made
    // every 0.6 s, two or three exist together.
    const float end = 1.4f * m_size;
    circle->m_sizeTrack = {InterpolateVector2To, SqrtEase, {end, end}, {}};
    circle->m_alphaTrack = AlphaEnvelope(0.1f, 0.7f);
}

void CTrap::EmitBall()
{
    const D3DXVECTOR3 at = PointAround(m_position, m_size);
    const float width = RandomFloatBetween(0.2f, 0.4f) * m_size;
    const float rise = RandomFloatBetween(2.0f, 2.5f) * m_size;
    const char* texture = m_particleLayer == kAdditiveLayer ? "ball_03" : "ball_02";
    CBillboard* ball = AddBillboardWithTexture(
        texture,
        NewBillboard(at, width, 2.0f * width, 0.0f, WithAlpha(m_color, Scaled(ParticleAlpha(), 0.6)), 1.4,
                     m_particleLayer),
        false);
    if (ball == nullptr)
        return;
    RiseBy(ball, at, rise);
    ball->m_alphaTrack = AlphaEnvelope(0.1f, 0.7f);
}

void CTrap::EmitSpark()
{
    const D3DXVECTOR3 at = PointAround(m_position, m_size);
    const float size = RandomFloatBetween(0.3f, 0.6f) * m_size;
    const double lifetime = RandomFloatBetween(0.5f, 0.8f) * 2.2;
    const float angle = RandomFloatUpTo(kTwoPi);
    const float turn = RandomFloatBetween(-kTwoPi, kTwoPi);
    const float rise = RandomFloatBetween(2.0f, 2.5f) * m_size;
    // Brings the product of two 0..255 values down to a track value of 0..1: with particle alpha
    // 240 the peak lies between 128 * 240 / 65025 = 0.47 and 0.94. The spark's own colour has
    // alpha 0, so it shows only through this track.
    const float peak = RandomBetween(128, 255) * ParticleAlpha() / 255.0f / 255.0f;
    CBillboard* spark = AddBillboardWithTexture(
        "cross_00", NewBillboard(at, size, size, angle, 0x505050, lifetime, kSparkLayer), false);
    if (spark == nullptr)
        return;
    RiseBy(spark, at, rise);
    spark->m_angleTrack = {InterpolateScalarTo, LinearEase, {angle + turn}, {}};
    spark->m_alphaTrack = {InterpolateScalarTo, FlickerEase, {peak}, {}};
}

CSmokeTest::CSmokeTest(D3DCOLOR color, double rate) : CTrapMarker(color, "smoke_00"), m_rate(rate) {}

bool CSmokeTest::Update(double step)
{
    if (m_alpha == 0)
        return true;
    // A higher rate shortens the period, so it must not be 0: rate 2 emits every 0.03 s.
    for (int i = EmittedInStep(m_time, step, kSmokePeriod / m_rate); i > 0; --i) {
        const D3DXVECTOR3 offset = RandomInShell(1.0f, 3.0f * m_size);
        const float scale = RandomFloatBetween(1.0f, 2.0f) * m_size;
        // The sideways speed is minus half the offset, so the smoke drifts inwards as it rises: an
        // x offset of 2 gives an x speed of -1.
        const D3DXVECTOR3 velocity(-offset.x / 2.0f, RandomFloatBetween(3.0f, 5.0f), -offset.z / 2.0f);
        SpawnSmokePuffs(m_position + offset, scale, WithAlpha(m_color, ParticleAlpha()), &velocity, 0.0,
                        kSmokeLayer, false, m_rate);
    }
    return true;
}

} // namespace efEffect

CEffect* SpawnTrapMarker(int32_t markerType)
{
    for (const MarkerLook& look : kTrapLooks)
        if (look.type == markerType)
            return new (std::nothrow) efEffect::CTrap(look.color, look.sparks);
    return new (std::nothrow) efEffect::CSmokeTest(kSmokeColor, 1.0);
}

void DeleteTrapMarker(CEffect* marker) { delete marker; }
