// The little matrix arithmetic the fixed-function pipeline needs on the CPU,
// in Direct3D's row-vector convention (v' = v * M).
#pragma once

#include "platform/d3d9/D3D9Types.h"

namespace platform::d3d9 {

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b);
// The matrix that carries normals through m: the inverse transpose of its
// upper 3 x 3, as nine floats in rows. The identity when m is singular.
void NormalMatrix(const D3DMATRIX& m, float out[9]);
// (x, y, z, w) * m.
void Transform(const float in[4], const D3DMATRIX& m, float out[4]);
// m * (a, b, c, d) as a column: the plane that holds v where the plane in
// holds v * m, so a plane after m comes back to the space before it.
void PlaneBefore(const D3DMATRIX& m, const float in[4], float out[4]);

} // namespace platform::d3d9
