/*
 * Draws a short rotating hit: building the emitter adds two cylinder bands that turn opposite
 * ways, and its updates then stream wind rings from the same spot until 0.3 s have passed. Bands
 * and rings get their own lifetimes and tracks when they are made, so they play on after the
 * emitter has ended. The spawn functions at the bottom differ in size, colour and cues, and
 * SpawnWindRing can also be called on its own with another texture or axis.
 */
#include "effects/battle/RotateHit.h"

#include <new>

#include "effects/CylinderModel.h"
#include "effects/FacingQuad.h"
#include "effects/ParticleParts.h"
#include "effects/Sound.h"
#include "engine/system/Random.h"
#include "render/ParticleCurves.h"
#include "render/VertexMgr.h"

namespace {

constexpr double kRingPeriod = 0.025;
constexpr double kDuration = 0.3;
constexpr double kBandLifetime = 0.6;
constexpr float kBandTurn = 0.9424778f; // radians per second, one band each way
constexpr int kLayer = 2;

void AddBand(const D3DXVECTOR3& position, float size, D3DCOLOR color, float turn)
{
    SPrimitiveDesc description;
    description.InitModel(position, D3DXVECTOR3(0.0f, 0.15f * size, 0.0f), 0.0f, color, {0.0f, 0.01f, 6.0f, 1.0f});
    // The gradient ends keep the RGB but replace the caller's alpha, so 0xC8C83232 runs from alpha
    // 255 to alpha 50 whatever its own top byte says.
    description.model.firstColor = WithAlpha(color, 255);
    description.model.lastColor = WithAlpha(color, 50);
    CEffectModel* band = NewCylinderModel(description, kBandLifetime, kLayer, 32, 1.2f, 0.65f, "effect01");
    if (band == nullptr)
        return;
    band->m_model.SetColorGradient(D3DXCOLOR(description.model.firstColor), D3DXCOLOR(description.model.lastColor),
                                   LinearEase);
    // The height is the same 0.15 x size as in the description, so the band widens without growing
    // taller: at size 12 it goes from width 0 to 16.8 while the height stays 1.8.
    band->m_scaleTrack = {InterpolateVector3To, LinearEase, {1.4f * size, 0.15f * size, 1.4f * size}, {}};
    // Full strength from the start, then fading from 35 % of the life, which is 0.21 s into the
    // 0.6 s.
    band->m_alphaTrack = {InterpolateScalarEnvelope, LinearEase, {0.0f}, {0.35f}};
    // A rate rather than a target: over 0.6 s the band turns by about 0.57 radians, and the sign
    // of the turn sets the direction.
    band->m_angleTrack = {InterpolateScalarRate, LinearEase, {turn}, {}};
}

efEffect::CRotateHit* RotateHit(const D3DXVECTOR3& position, float size, D3DCOLOR color, const char* cue)
{
    PlaySe("ef073", 100);
    PlaySe(cue, 100);
    return new (std::nothrow) efEffect::CRotateHit(position, size, color);
}

} // namespace

namespace efEffect {

CRotateHit::CRotateHit(const D3DXVECTOR3& position, float size, D3DCOLOR color)
    : m_position(position), m_size(size), m_color(color)
{
    AddBand(position, size, color, kBandTurn);
    AddBand(position, size, color, -kBandTurn);
}

bool CRotateHit::Update(double step)
{
    const D3DXVECTOR3 at = m_position + D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    // The count covers the whole step, so a slow frame makes up its missed rings: a step of 0.05 s
    // spans two periods and gives two. The end test comes after the loop, so the step that reaches
    // 0.3 s still emits.
    for (int i = EmittedInStep(m_time, step, kRingPeriod); i > 0; --i) {
        const double lifetime = RandomDouble(0.35, 0.5);
        // The end size follows the hit while the start size is fixed at 1: at size 12 a ring ends
        // between 9.6 and 20.4.
        const float endSize = RandomFloatBetween(0.8f, 1.7f) * m_size;
        const float rotation = RandomFloatUpTo(kTwoPi);
        // The rings are white with a random alpha; the hit's own colour goes into the bands.
        const D3DCOLOR color = WithAlpha(0xFFFFFF, RandomBetween(100, 150));
        SpawnWindRing("wind_00", lifetime, 1.0f, endSize, rotation, color, kLayer, at, nullptr);
    }
    return m_time < kDuration;
}

} // namespace efEffect

CBillboard* SpawnWindRing(const char* textureName, double lifetime, float startSize, float endSize, float rotation,
                          D3DCOLOR color, int layer, const D3DXVECTOR3& position, const D3DXVECTOR3* axis)
{
    SPrimitiveDesc description;
    description.InitBillboard(position, startSize, startSize, rotation, color, {0.0f, 0.0f, 1.0f, 1.0f});
    const D3DXVECTOR3 facing = axis != nullptr ? *axis : D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    CBillboard* ring = AddBillboardWithTexture(textureName, NewFacingQuad(description, lifetime, layer, facing), false);
    if (ring == nullptr)
        return nullptr;
    ring->m_sizeTrack = {InterpolateVector2To, Pow2Ease, {endSize, endSize}, {}};
    // Fades in over the first 30 % of the life and out after 70 %; for 0.4 s that is until 0.12 s
    // and from 0.28 s.
    ring->m_alphaTrack = {InterpolateScalarEnvelope, LinearEase, {0.3f}, {0.7f}};
    return ring;
}

efEffect::CRotateHit* SpawnRotateHitCoral(const D3DXVECTOR3& position)
{
    return RotateHit(position, 15.0f, 0xC8FF6446, "ef810");
}
efEffect::CRotateHit* SpawnRotateHitRedM(const D3DXVECTOR3& position)
{
    return RotateHit(position, 12.0f, 0xC8C83232, "ef810");
}
efEffect::CRotateHit* SpawnRotateHitRedS(const D3DXVECTOR3& position)
{
    return RotateHit(position, 9.0f, 0xC8C83232, "ef810");
}
efEffect::CRotateHit* SpawnRotateHitRedL(const D3DXVECTOR3& position)
{
    return RotateHit(position, 15.0f, 0xC8C83232, "ef810");
}
efEffect::CRotateHit* SpawnRotateHitBlue(const D3DXVECTOR3& position)
{
    return RotateHit(position, 12.0f, 0xC86464C8, "ef810");
}
efEffect::CRotateHit* SpawnRotateHitOrange(const D3DXVECTOR3& position)
{
    // Plays three cues of its own, so it makes the hit directly instead of going through
    // RotateHit, which plays two.
    PlaySe("ef060", 100);
    PlaySe("ef073", 100);
    PlaySe("sb006", 100);
    return new (std::nothrow) efEffect::CRotateHit(position, 12.0f, 0xC8C86432);
}
