// The textured tubes, rings and cones that battle effects draw as effect
// models.
#pragma once

#include <cstdint>

#include "render/EffectModel.h"

// The description of a model whose vertex colours (alpha included) run from
// `firstColor` at its first ring to `lastColor` at its last.
inline SPrimitiveDesc ModelDesc(const D3DXVECTOR3& position, const D3DXVECTOR3& scale, float angle,
                                D3DCOLOR firstColor, D3DCOLOR lastColor, const TextureRect& texture)
{
    SPrimitiveDesc description;
    description.InitModel(position, scale, angle, firstColor, texture);
    description.model.lastColor = lastColor;
    return description;
}

// An effect model of a one-ring cylinder (top radius at height 1, bottom
// radius at 0) with the effect picture. When the mesh cannot be built the
// model is deleted again and null returned, so nothing of it is left.
CEffectModel* NewCylinderModel(const SPrimitiveDesc& description, double lifetime, int32_t layer, uint32_t segments,
                               float topRadius, float bottomRadius, const char* textureName);
