// Small pieces the effects build their particles from: billboards and quads
// from their plain values, the usual tracks, the whole picture and a turn.
#pragma once

#include <new>

#include "effects/FacingQuad.h"
#include "platform/d3d9/D3D9Types.h"
#include "render/Billboard.h"
#include "render/Easing.h"
#include "render/Primitive.h"

inline constexpr TextureRect kWholeTexture{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr float kTwoPi = 6.2831855f;

// Sizes are half extents, as the description holds them.
inline SPrimitiveDesc BillboardDesc(const D3DXVECTOR3& position, float width, float height, float angle,
                                    D3DCOLOR color, const TextureRect& texture = kWholeTexture)
{
    SPrimitiveDesc description;
    description.InitBillboard(position, width, height, angle, color, texture);
    return description;
}

inline CBillboard* NewBillboard(const D3DXVECTOR3& position, float width, float height, float angle, D3DCOLOR color,
                                double lifetime, int layer, const TextureRect& texture = kWholeTexture)
{
    return new (std::nothrow)
        CBillboard(BillboardDesc(position, width, height, angle, color, texture), lifetime, layer);
}

// A quad lying across `axis` in world space.
inline CPrimitive* NewFacingQuad(const D3DXVECTOR3& position, float width, float height, D3DCOLOR color,
                                 double lifetime, int layer, const D3DXVECTOR3& axis,
                                 const TextureRect& texture = kWholeTexture)
{
    return NewFacingQuad(BillboardDesc(position, width, height, 0.0f, color, texture), lifetime, layer, axis);
}

// Rises over the first `fadeInEnd` of the life, holds, and falls to 0 from
// `fadeOutStart` on.
inline BillboardTrack<1> AlphaEnvelope(float fadeInEnd, float fadeOutStart, EaseFunc ease = LinearEase)
{
    return {InterpolateScalarEnvelope, ease, {fadeInEnd}, {fadeOutStart}};
}

inline BillboardTrack<2> GrowTo(float width, float height, EaseFunc ease)
{
    return {InterpolateVector2To, ease, {width, height}, {}};
}

inline BillboardTrack<3> MoveTo(const D3DXVECTOR3& end, EaseFunc ease)
{
    return {InterpolateVector3To, ease, {end.x, end.y, end.z}, {}};
}

// A throw along `velocity` under `acceleration`, in seconds.
inline BillboardTrack<3> Throw(const D3DXVECTOR3& velocity, const D3DXVECTOR3& acceleration, EaseFunc ease)
{
    return {InterpolateBallistic, ease, {velocity.x, velocity.y, velocity.z},
            {acceleration.x, acceleration.y, acceleration.z}};
}
