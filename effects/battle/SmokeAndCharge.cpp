/*
 * Emits particles for a smoke ring and for a charge-up. Both emitters preload their textures, turn
 * each step into a particle count, roll random sizes, angles and colours for each particle, and
 * leave its later motion to tracks. The smoke also depends on how far its course has run, so late
 * puffs start further out and move differently from early ones. Both stop emitting at the end of
 * their time, while the particles live out their own lifetimes.
 */
#include "effects/battle/SmokeAndCharge.h"

#include <algorithm>
#include <cmath>

#include "effects/ParticleParts.h"
#include "engine/system/Random.h"
#include "render/VertexMgr.h"

namespace {

constexpr double kSmokeCourse = 0.6;
constexpr float kQuarterTurn = 0.7853982f;

} // namespace

efEffect::CSmoke::CSmoke(const D3DXVECTOR3& position, float scale, double period, float startRadius, float endRadius,
                         D3DCOLOR color)
    : m_position(position), m_scale(scale), m_period(period), m_startRadius(startRadius), m_endRadius(endRadius),
      m_color(color), m_alpha(color >> 24)
{
    m_resources.Preload("smoke_00");
}

bool efEffect::CSmoke::Update(double step)
{
    // Keeps a zero period out of the emission count; the emitter still lasts its normal time.
    if (m_period == 0.0)
        return m_time < kSmokeCourse;
    const int count = EmittedInStep(m_time, step, m_period);
    // The clamp matters in the last step, where the time can pass 0.6 s: above 1 the square root
    // below would get a negative number and give NaN.
    const float u = static_cast<float>(std::min(m_time, kSmokeCourse) / kSmokeCourse);
    const float radius = m_startRadius + (m_endRadius - m_startRadius) * u;
    // The outward push falls along a quarter circle from the full end radius to 30 % of it. For an
    // end radius of 10 it is 10 at the start, 8.6 at u = 0.6 and 3 at the end.
    const float outward = (0.7f * std::sqrt(1.0f - u * u) + 0.3f) * m_endRadius;
    // Pull and lift both reach a quarter of the end radius, but the pull comes earlier: for an end
    // radius of 10 they are about 0.88 and 0.16 at u = 0.5, and 2.5 each at u = 1.
    const float pull = 0.25f * m_endRadius * std::pow(u, 1.5f);
    const float lift = 0.25f * m_endRadius * u * u * u * u;
    for (int i = 0; i < count; ++i) {
        const D3DXVECTOR3 direction = VectorFromAngleXZ(RandomFloatUpTo(kTwoPi));
        const float spread = RandomFloatBetween(0.2f, 0.3f) * (1.2f * m_endRadius + 0.25f * radius);
        const float size = spread * RandomFloatBetween(0.6f, 1.0f) * m_scale;
        const float angle = RandomFloatUpTo(kTwoPi);
        // The variation can pass the byte range, since 255 x 1.2 is 306, so the result is capped
        // before it is packed.
        const long alpha = std::lround(m_alpha * RandomFloatBetween(0.8f, 1.2f));
        const D3DCOLOR color = WithAlpha(m_color, static_cast<uint32_t>(std::min(alpha, 255L)));
        const double lifetime = RandomFloatBetween(0.6f, 0.9f);
        CBillboard* puff =
            AddBillboardWithTexture("smoke_00", NewBillboard(m_position + direction * radius, size, size, angle, color,
                                                             lifetime, 1),
                                    false);
        // Rolled before the null test, so a puff that was not added uses as many random numbers as
        // one that was.
        const float turn = RandomFloatBetween(-kQuarterTurn, kQuarterTurn);
        const float darken = RandomFloatBetween(0.5f, 0.8f);
        if (puff == nullptr)
            continue;
        const D3DXCOLOR tint(m_color);
        puff->m_positionTrack =
            Throw(direction * outward, direction * -pull + D3DXVECTOR3(0.0f, lift, 0.0f), LinearEase);
        puff->m_sizeTrack = GrowTo(2.4f * size, 2.4f * size, LinearEase);
        puff->m_angleTrack = {InterpolateScalarTo, LinearEase, {angle + turn}, {}};
        puff->m_alphaTrack = AlphaEnvelope(0.2f, 0.7f);
        // The colour darkens to 50 to 80 % of its RGB. The fourth value repeats the puff's own
        // alpha, which leaves the fading to the alpha track.
        puff->m_colorTrack = {InterpolateVector4To, Pow2Ease,
                              {tint.r * darken, tint.g * darken, tint.b * darken, alpha / 255.0f}, {}};
    }
    return m_time < kSmokeCourse;
}

efEffect::CConcentrate::CConcentrate(double duration, double period, const D3DXVECTOR3& position, float width,
                                     float length, D3DCOLOR color, bool needle)
    : m_duration(duration), m_period(period), m_position(position), m_width(width), m_length(length),
      m_color(color), m_needle(needle)
{
    m_resources.Preload("ball_03");
    m_resources.Preload("ball_05");
}

bool efEffect::CConcentrate::Update(double step)
{
    if (m_period == 0.0)
        return m_time < m_duration;
    const int count = EmittedInStep(m_time, step, m_period);
    const uint32_t colorAlpha = m_color >> 24;
    for (int i = 0; i < count; ++i) {
        const char* texture = Random(2) == 0 ? "ball_03" : "ball_05";
        const float angle = RandomFloatUpTo(kTwoPi);
        const double lifetime = RandomFloatBetween(0.5f, 0.9f);
        // Scales the random alpha by the caller's: with a colour alpha of 128 the result lies
        // between 100 and 128.
        const D3DCOLOR color = WithAlpha(m_color, RandomBetween(200, 255) * colorAlpha / 255);
        const float length = RandomFloatBetween(0.5f, 1.0f) * m_length;
        const float width = RandomFloatBetween(0.5f, 1.0f) * m_width;
        const float opening = RandomUnitFloat() * length;
        // The two modes run between the same shapes in opposite directions. With length 10,
        // opening 4 and width 1, a needle shrinks from 10 x 1 to 4 x 0, and a sliver grows from 4
        // x 0 to 10 x 1.
        const float startWidth = m_needle ? length : opening;
        const float startHeight = m_needle ? width : 0.0f;
        CBillboard* particle = NewBillboard(m_position, startWidth, startHeight, angle, color, lifetime, 2);
        if (AddBillboardWithTexture(texture, particle, false) == nullptr)
            continue;
        particle->m_depthTest = 0;
        if (m_needle) {
            particle->m_sizeTrack = GrowTo(opening, 0.0f, Pow3Ease);
            // No fade-out is needed here, because the needle's height reaches 0 at the end of its
            // life; the other mode ends at full size and so fades from 60 %.
            particle->m_alphaTrack = AlphaEnvelope(0.4f, 1.0f);
        } else {
            particle->m_sizeTrack = GrowTo(length, width, SqrtEase);
            particle->m_alphaTrack = AlphaEnvelope(0.0f, 0.6f);
        }
    }
    return m_time < m_duration;
}
