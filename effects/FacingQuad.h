// A world-space quad whose face looks along an axis: (0, 1, 0) lays it flat
// on the ground, a horizontal direction stands it across that direction.
#pragma once

#include <new>

#include "render/Primitive.h"

// The quad lies across the axis, spun about it by the description's angle.
inline CPrimitive* NewFacingQuad(const SPrimitiveDesc& description, double lifetime, int32_t layer,
                                 const D3DXVECTOR3& axis)
{
    return new (std::nothrow) CPrimitive(description, lifetime, layer, true, axis, false);
}
