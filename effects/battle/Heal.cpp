/*
 * Emits a healing effect in two phases that share one clock. UpdateSpiral lays pairs of sparkles
 * on opposite sides of a narrowing, rising spiral, then throws a burst from its top; if twinkles
 * were asked for, it resets m_time and switches m_phase, and from the next update on
 * UpdateTwinkles runs until m_burstsDone reaches the count. Colour and alpha are kept apart
 * because sparkles start transparent and get their brightness from an alpha track. The scale
 * changes only the size of the sprites, not the spiral's radius or height.
 */
#include "effects/battle/Heal.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "effects/ParticleParts.h"
#include "effects/Sound.h"
#include "engine/system/Random.h"
#include "render/VertexMgr.h"

namespace {

constexpr double kSpiralCourse = 0.7;
constexpr double kSpiralPeriod = 0.02;
constexpr double kTwinklePeriod = 0.1;
constexpr int kBurstSparkles = 32;
constexpr float kPi = 3.1415927f;
constexpr D3DCOLOR kYellow = 0xC8969632;
constexpr D3DCOLOR kBlue = 0xC86464C8;
constexpr D3DCOLOR kPurple = 0xC8643296;

// Blinks five times over the life.
float TwinkleEase(double t) { return static_cast<float>(std::fabs(std::sin(10.0 * 3.141592653589793 * t))); }

} // namespace

// The packed colour is split here: 0xC8969632 becomes the colour 0x969632 and the alpha 200. The
// sound flag is kept because it also decides on the cue between the phases.
efEffect::CHeal::CHeal(const D3DXVECTOR3& position, float scale, D3DCOLOR color, bool playSounds, int twinkles)
    : m_position(position), m_scale(scale), m_rgb(color & 0x00FFFFFF), m_alpha(color >> 24),
      m_playSounds(playSounds), m_twinkleCount(twinkles)
{
    m_resources.Preload("cross_00");
    m_resources.Preload("cross_01");
    m_resources.Preload("circle_01");
    if (m_playSounds)
        PlaySe("ef071", 100);
}

bool efEffect::CHeal::Update(double step) { return m_phase == 0 ? UpdateSpiral(step) : UpdateTwinkles(step); }

CBillboard* efEffect::CHeal::SpawnSparkleAt(const D3DXVECTOR3& at)
{
    const double lifetime = RandomFloatBetween(0.5f, 0.8f) * 2.2;
    const float size = RandomFloatBetween(0.4f, 1.0f) * m_scale;
    const float angle = RandomFloatUpTo(kTwoPi);
    // Dividing twice by 255 turns both the random value and the stored alpha into fractions. With
    // an alpha of 200 the peak lies between 0.39 and 0.78.
    const float alpha = RandomBetween(128, 255) * static_cast<float>(m_alpha) / 255.0f / 255.0f;
    CBillboard* sparkle =
        AddBillboardWithTexture("cross_00", NewBillboard(at, size, size, angle, m_rgb, lifetime, 2), false);
    // The colour passed in has no alpha, so this track alone makes the sparkle visible.
    // TwinkleEase is zero at each tenth of the life and peaks halfway between, at 0.05, 0.15 and
    // so on.
    if (sparkle != nullptr)
        sparkle->m_alphaTrack = {InterpolateScalarTo, TwinkleEase, {alpha}, {}};
    return sparkle;
}

bool efEffect::CHeal::UpdateSpiral(double step)
{
    const int pairs = EmittedInStep(m_time, step, kSpiralPeriod);
    for (int i = 0; i < pairs; ++i) {
        // Each pair gets its own moment within the step, so a long step spreads its pairs along
        // the curve instead of stacking them. The cap keeps p at 1 or below; beyond that the root
        // would be taken of a negative number.
        const double s = std::min(kSpiralCourse, (m_time - step) + kSpiralPeriod * i);
        const auto p = static_cast<float>(s / kSpiralCourse);
        // The fourth root keeps the spiral wide until close to the top. Halfway, at s = 0.35, the
        // radius is still about 2.5 of 3, the angle has made one of its two turns and the height
        // is 2.5 of 5.
        const float radius = 3.0f * std::pow(1.0f - p, 0.25f);
        const float a = 4.0f * kPi * p;
        const D3DXVECTOR3 offset(std::cos(a) * radius, 0.0f, std::sin(a) * radius);
        const D3DXVECTOR3 centre = m_position + D3DXVECTOR3(0.0f, 5.0f * p, 0.0f);
        for (const D3DXVECTOR3& at : {centre - offset, centre + offset}) {
            CBillboard* sparkle = SpawnSparkleAt(at);
            const float sink = RandomFloatBetween(-1.0f, -0.5f);
            const float turn = RandomFloatBetween(kPi, kTwoPi);
            const float sign = Random(2) == 0 ? 1.0f : -1.0f;
            // The random values are drawn before this check, so a sparkle that was not added uses
            // up as many of them as one that was.
            if (sparkle == nullptr)
                continue;
            sparkle->m_positionTrack = {InterpolateVector3Rate, Pow2Ease, {0.0f, sink, 0.0f}, {}};
            // The end angle builds on the random start angle, giving half a turn to a full turn
            // either way.
            const float endAngle = sparkle->m_initial.billboard.angle + sign * turn;
            sparkle->m_angleTrack = {InterpolateScalarTo, LinearEase, {endAngle}, {}};
        }
    }
    if (m_time < kSpiralCourse)
        return true;
    // Reached once, in the update that brings the clock to 0.7 s: the emitter either ends below or
    // leaves this phase.
    const D3DXVECTOR3 top = m_position + D3DXVECTOR3(0.0f, 5.0f, 0.0f);
    for (int i = 0; i < kBurstSparkles; ++i) {
        CBillboard* sparkle = SpawnSparkleAt(top);
        const D3DXVECTOR3 spread = RandomInDisc(3.0f);
        const float rise = RandomFloatBetween(5.0f, 8.0f);
        if (sparkle != nullptr)
            sparkle->m_positionTrack = Throw(D3DXVECTOR3(spread.x, rise, spread.z),
                                             D3DXVECTOR3(0.0f, -10.0f, 0.0f), LinearEase);
    }
    if (m_twinkleCount == 0)
        return false;
    m_phase = 1;
    // UpdateTwinkles counts its marks from zero, so the clock has to restart together with the
    // phase change.
    m_time = 0.0;
    if (m_playSounds)
        PlaySe("ef108", 100);
    return true;
}

bool efEffect::CHeal::UpdateTwinkles(double step)
{
    const int bursts = EmittedInStep(m_time, step, kTwinklePeriod);
    for (int i = 0; i < bursts; ++i) {
        for (const float size : {2.0f, 4.0f}) {
            const double lifetime = RandomFloatBetween(1.0f, 1.5f);
            const D3DXVECTOR3 at = m_position + D3DXVECTOR3(0.0f, 2.5f, 0.0f) +
                                   RandomDirection() * (RandomFloatBetween(0.7f, 1.5f) * 3.0f);
            SpawnHealTwinkle(lifetime, at, RandomFloatBetween(0.8f, 1.2f) * size * m_scale, 0.7853982f, 0xC8FFFFFF);
        }
        // Ends in the middle of the loop if need be, so a long step cannot emit more bursts than
        // asked for. Each burst is one small and one large twinkle, 2.1 to 4.5 units from a point
        // 2.5 above the position.
        if (++m_burstsDone >= m_twinkleCount)
            return false;
    }
    return true;
}

CBillboard* SpawnHealTwinkle(double lifetime, const D3DXVECTOR3& position, float size, float rotation,
                             D3DCOLOR color)
{
    CBillboard* cross = NewBillboard(position, 0.0f, 0.0f, rotation, color, lifetime, 2);
    // A cross that was not added does not stop the circle, so a null result says nothing about the
    // cross.
    if (AddBillboardWithTexture("cross_01", cross, false) != nullptr) {
        cross->m_depthTest = 0;
        cross->m_sizeTrack = GrowTo(size, size, RSinEase);
        cross->m_alphaTrack = AlphaEnvelope(0.4f, 0.6f);
    }
    // The circle stays well inside the cross: at size 2 it starts at 0.6 and swells to 0.8, and a
    // colour alpha of 200 becomes 66.
    const float inner = 0.3f * size;
    CBillboard* circle = NewBillboard(position, inner, inner, 0.0f, WithAlpha(color, (color >> 24) / 3), lifetime, 2);
    if (AddBillboardWithTexture("circle_01", circle, false) == nullptr)
        return nullptr;
    circle->m_depthTest = 0;
    circle->m_sizeTrack = GrowTo(0.4f * size, 0.4f * size, RSinEase);
    circle->m_alphaTrack = AlphaEnvelope(0.4f, 0.6f);
    return circle;
}

// The sizes differ in scale and bursts: S is 0.8 with none, M 0.9 with two, L 1.0 with four. When
// memory runs out the result is null and no cue is played.
efEffect::CHeal* SpawnHealYellowS(const D3DXVECTOR3& position)
{
    return new (std::nothrow) efEffect::CHeal(position, 0.8f, kYellow, true, 0);
}

efEffect::CHeal* SpawnHealYellowM(const D3DXVECTOR3& position)
{
    return new (std::nothrow) efEffect::CHeal(position, 0.9f, kYellow, true, 2);
}

efEffect::CHeal* SpawnHealYellowL(const D3DXVECTOR3& position)
{
    return new (std::nothrow) efEffect::CHeal(position, 1.0f, kYellow, true, 4);
}

efEffect::CHeal* SpawnHealBlueS(const D3DXVECTOR3& position)
{
    return new (std::nothrow) efEffect::CHeal(position, 0.8f, kBlue, true, 0);
}

efEffect::CHeal* SpawnHealBlueM(const D3DXVECTOR3& position)
{
    return new (std::nothrow) efEffect::CHeal(position, 0.9f, kBlue, true, 2);
}

efEffect::CHeal* SpawnHealBlueL(const D3DXVECTOR3& position)
{
    return new (std::nothrow) efEffect::CHeal(position, 1.0f, kBlue, true, 4);
}

efEffect::CHeal* SpawnHealPurpleM(const D3DXVECTOR3& position)
{
    return new (std::nothrow) efEffect::CHeal(position, 0.9f, kPurple, true, 2);
}
