/*
 * Builds an ice burst from short-lived parts: flat wind rings, crystals growing out of one centre,
 * and crosses thrown off when the crystals break. CGlaciation::Update counts the period marks that
 * fall in each step and spawns that many parts, so the output follows the clock and not the number
 * of frames. m_crystalsMade is both the index into the shared direction table and part of the end
 * condition. The crystals' lifetimes are set to run out together at kShatterTime, when
 * ShatterCrystal takes over as their end callback and the emitter plays its closing cues.
 */
#include "effects/battle/Glaciation.h"

#include <cmath>
#include <new>

#include "effects/ParticleParts.h"
#include "effects/Sound.h"
#include "engine/system/Random.h"
#include "render/BBAfter.h"
#include "render/EffectModel.h"
#include "render/EffectTextures.h"
#include "render/ParticleCurves.h"
#include "render/VertexMgr.h"

namespace {

constexpr double kWindPeriod = 0.1;
constexpr double kWindCourse = 0.6;
constexpr double kCrystalPeriod = 0.01;
// Used by Update as its earliest end and by SpawnCrystal to work out lifetimes. It has to stay
// well past 25 crystals * 0.01 s = 0.25 s, or the last crystals would have little or no life left.
constexpr double kShatterTime = 0.8;
constexpr float kPi = 3.1415927f;
// The alpha byte is zero, so each user supplies its own: crystals through their alpha track,
// crosses through WithAlpha.
constexpr D3DCOLOR kIceColor = 0x006464C8;
constexpr const char* kCrystalPicture = "ice_00";

// Full length after the first 15 % of a crystal's life.
float CrystalRiseEase(double t) { return t < 0.15 ? static_cast<float>(std::sqrt(t / 0.15)) : 1.0f; }

// A ring of `count` directions at one pitch, the k-th turned k / count of a
// circle past `firstYaw`.
void FillRing(D3DXVECTOR3* out, int count, float firstYaw, float pitch)
{
    for (int k = 0; k < count; ++k)
        out[k] = VectorFromAngles(k * kTwoPi / count + firstYaw, pitch);
}

// The shattered crystal flies apart and, when it carries a reach, throws two
// twinkling crosses that far. The model ends.
bool ShatterCrystal(CEffectModel* crystal)
{
    // The matrices are read while the crystal still stands, so the pieces can take over its final
    // pose and texture offset.
    const D3DXMATRIX world = crystal->GetWorldMatrix();
    const D3DXMATRIX texture = crystal->GetTextureMatrix();
    crystal->m_model.Shatter(kCrystalPicture, 1.0, 13.0f, crystal->m_layer, &world, &texture);
    // A size of 0.5 stores a reach of 8, so each cross flies between 5.6 and 10.4 units. A reach
    // of 0 skips the loop.
    const uint32_t reach = crystal->m_endValue;
    for (int i = 0; reach != 0 && i < 2; ++i) {
        const double lifetime = RandomFloatBetween(0.7f, 1.1f);
        const float size = RandomFloatBetween(0.6f, 1.2f);
        const float distance = RandomFloatBetween(0.7f, 1.3f) * static_cast<float>(reach);
        const D3DCOLOR color = WithAlpha(kIceColor, RandomBetween(80, 180));
        CBBAfter* cross = SpawnIceCross("cross_00", lifetime, size, distance, color, FlickerEase, crystal->m_position);
        // SpawnIceCross gives the afterimages the cross's full lifetime; cutting it to a third
        // here shortens the tail.
        if (cross != nullptr)
            cross->m_afterimageLifetime = lifetime / 3.0;
    }
    return false;
}

efEffect::CGlaciation* SpawnGlaciation(const D3DXVECTOR3& position, float size)
{
    return new (std::nothrow) efEffect::CGlaciation(position, size);
}

} // namespace

const std::array<D3DXVECTOR3, efEffect::CGlaciation::kCrystalCount>& CrystalDirections()
{
    // Built on the first call and shared by later ones. The ring starts 1, 4, 10 and 19 follow
    // from the counts 1 + 3 + 6 + 9 + 6 = 25, so resizing one ring means moving those after it and
    // changing kCrystalCount. The pitches are 67.5, 45, 22.5 and 0 degrees.
    static const auto directions = [] {
        std::array<D3DXVECTOR3, efEffect::CGlaciation::kCrystalCount> table;
        table[0] = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
        FillRing(&table[1], 3, 0.0f, 1.1780972f);
        FillRing(&table[4], 6, 1.0471976f, 0.7853982f);
        FillRing(&table[10], 9, 0.5235988f, 0.3926991f);
        FillRing(&table[19], 6, 0.34906587f, 0.0f);
        return table;
    }();
    return directions;
}

CPrimitive* SpawnSpinningWindRing(const D3DXVECTOR3& position, double lifetime, float startSize, float endSize,
                                  D3DCOLOR color, int layer)
{
    const float angle = RandomFloatUpTo(kTwoPi);
    CPrimitive* ring = NewFacingQuad(BillboardDesc(position, startSize, startSize, angle, color), lifetime, layer,
                                     D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    if (AddBillboardWithTexture("wind_00", ring, false) == nullptr)
        return nullptr;
    ring->m_depthTest = 1;
    ring->m_sizeTrack = GrowTo(endSize, endSize, SqrtEase);
    const float rate = RandomFloatBetween(0.5f, 1.0f);
    // The rate is at least 0.5 before the sign is drawn, so no ring stands still.
    const float turn = Random(2) == 1 ? rate : -rate;
    ring->m_angleTrack = {InterpolateScalarRate, LinearEase, {turn}, {}};
    ring->m_alphaTrack = AlphaEnvelope(0.2f, 0.6f);
    return ring;
}

CBBAfter* SpawnIceCross(const char* textureName, double lifetime, float size, float distance, D3DCOLOR color,
                        EaseFunc alphaCurve, const D3DXVECTOR3& position)
{
    // Starts with the alpha cleared; the alpha track below raises it to the colour's own alpha as
    // a fraction, for example 180 / 255 = 0.71.
    auto* cross = new (std::nothrow) CBBAfter(BillboardDesc(position, size, size, 0.0f, WithAlpha(color, 0)),
                                              lifetime, 2);
    if (cross == nullptr)
        return nullptr;
    cross->m_afterimageInterval = 0.1;
    cross->m_afterimageLifetime = lifetime;
    cross->m_depthTest = 0;
    if (AddBillboardWithTexture(textureName, cross, false) == nullptr)
        return nullptr;
    cross->m_positionTrack = MoveTo(position + RandomDirection() * distance, SqrtEase);
    // The second draw happens only when the first is not 1, so with even draws three humps come up
    // half the time, and four or two humps a quarter of the time each.
    if (alphaCurve == nullptr)
        alphaCurve = Random(2) == 1 ? RSin3Ease : Random(2) == 1 ? RSin4Ease : RSin2Ease;
    cross->m_alphaTrack = {InterpolateScalarTo, alphaCurve, {static_cast<float>(color >> 24) / 255.0f}, {}};
    return cross;
}

efEffect::CGlaciation::CGlaciation(const D3DXVECTOR3& centre, float size) : m_centre(centre), m_size(size)
{
    CrystalDirections();
    m_resources.Preload(kCrystalPicture);
    m_resources.Preload("cross_00");
    m_resources.Preload("wind_00");
    PlaySe("ef376", 100);
    PlaySe("ef051", 100);
}

bool efEffect::CGlaciation::Update(double step)
{
    // The start of the step is tested, so a step that crosses 0.6 s still emits its rings.
    if (m_time - step < kWindCourse) {
        for (int i = EmittedInStep(m_time, step, kWindPeriod); i > 0; --i)
            SpawnWind();
    }
    // The cap protects the table index: a step of 0.5 s covers about 50 marks, but there are only
    // 25 directions.
    for (int i = EmittedInStep(m_time, step, kCrystalPeriod); i > 0 && m_crystalsMade < kCrystalCount; --i)
        SpawnCrystal();
    if (m_crystalsMade < kCrystalCount || m_time < kShatterTime)
        return true;
    PlaySe("ef095", 100);
    PlaySe("ef376", 100);
    if (m_size >= 0.6f)
        PlaySe("ef806", 100);
    return false;
}

void efEffect::CGlaciation::SpawnWind()
{
    const double lifetime = RandomFloatBetween(0.7f, 0.9f);
    // At size 0.8 the span averages about 19, so the outer ring grows from 7.6 to 19 and the inner
    // one from 3.8 to 13.3.
    const float span = m_size * 23.8f * RandomFloatBetween(0.8f, 1.2f);
    SpawnSpinningWindRing(m_centre, lifetime, 0.4f * span, span, 0xC8FFFFFF, 1);
    SpawnSpinningWindRing(m_centre, lifetime, 0.2f * span, 0.7f * span, 0xC8FFFFFF, 1);
}

void efEffect::CGlaciation::SpawnCrystal()
{
    // The count goes up before anything can fail, so a crystal that cannot be built still uses up
    // its direction and Update can finish.
    const D3DXVECTOR3& direction = CrystalDirections()[m_crystalsMade++];
    const float width = RandomFloatBetween(0.8f, 1.2f) * m_size * 3.0f;
    SPrimitiveDesc description;
    description.InitModel(m_centre, D3DXVECTOR3(width, 0.0f, width), 0.0f, kIceColor, {0.0f, 0.0f, 2.0f, 3.0f});
    // Every crystal ends at the same clock, however late it is made.
    auto* crystal = new (std::nothrow) CEffectModel(description, kShatterTime - m_time, 2);
    if (crystal == nullptr)
        return;
    if (!crystal->m_model.CreateSphere(RandomBetween(3, 5), 2, 0.0f, kPi)) {
        delete crystal;
        return;
    }
    LoadEffectTexture(&crystal->m_texture, kCrystalPicture, 0);
    crystal->m_model.SetAlphaGradient(255, -240, LinearEase);
    crystal->m_alphaTrack = {InterpolateScalarTo, OneEase, {1.0f}, {}};
    const float driftU = RandomFloatUpTo(0.1f);
    const float driftV = RandomFloatBetween(0.1f, 0.3f);
    crystal->m_textureTrack = {InterpolateVector4To, LinearEase, {driftU, driftV, 2.0f, 3.0f}, {}};
    crystal->SetDirection(&direction);
    // Upward crystals grow twice as long as level ones.
    const float length = m_size * 12.0f * (1.0f + std::asin(direction.y) / (kPi / 2.0f));
    // At size 0.5 the length is 6 for a level crystal, 9 at 45 degrees and 12 straight up. Only
    // the height changes, from zero, so the crystal rises out of a flat shape.
    crystal->m_scaleTrack = MoveTo(D3DXVECTOR3(width, length, width), CrystalRiseEase);
    crystal->m_endCallback = ShatterCrystal;
    // The fraction is cut off: 0.5 * 17 = 8.5 becomes 8, and 0.8 gives 13.
    crystal->m_endValue = static_cast<uint32_t>(m_size * 17.0f);
}

efEffect::CGlaciation* SpawnGlaciationS(const D3DXVECTOR3& position) { return SpawnGlaciation(position, 0.5f); }

efEffect::CGlaciation* SpawnGlaciationL(const D3DXVECTOR3& position) { return SpawnGlaciation(position, 0.8f); }
