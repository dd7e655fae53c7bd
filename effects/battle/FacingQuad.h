// A world-space quad whose face looks along an axis: (0, 1, 0) lays it flat
// on the ground, a horizontal direction stands it across that direction.
#pragma once

#include "render/Primitive.h"

// The quad's face turns onto the axis and its top edge towards the viewer,
// so a round picture shows whole from any side; its angle is not used.
inline CPrimitive* NewFacingQuad(const SPrimitiveDesc& description, double lifetime, int32_t layer,
                                 const D3DXVECTOR3& axis)
{
    return new CPrimitive(description, lifetime, layer, false, axis, true);
}
