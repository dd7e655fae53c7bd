/*
 * Fills a description through one of its two overlapping layouts. Each initialiser writes every
 * field of its own layout, so the reader must use the view that was filled.
 */
#include "render/PrimitiveDesc.h"

void SPrimitiveDesc::InitBillboard(const D3DXVECTOR3& position, float halfWidth, float halfHeight, float angle,
                                   D3DCOLOR color, const TextureRect& texture)
{
    billboard = {position, halfWidth, halfHeight, 0.0f, 0.0f, angle, color, texture};
}

void SPrimitiveDesc::InitModel(const D3DXVECTOR3& position, const D3DXVECTOR3& scale, float angle, D3DCOLOR color,
                               const TextureRect& texture)
{
    model = {position, scale, angle, color, color, texture};
}
