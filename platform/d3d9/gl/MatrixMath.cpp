/*
 * Multiplies matrices, derives the matrix for normals, and carries vectors and planes through a
 * matrix, with no state between calls. Transform and PlaneBefore write out while they still read
 * in, so the two arrays must not overlap.
 */
#include "platform/d3d9/gl/MatrixMath.h"

#include <cmath>

namespace platform::d3d9 {

// With row vectors the product applies a first and then b.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX result;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[row][k] * b.m[k][column];
            result.m[row][column] = sum;
        }
    }
    return result;
}

void NormalMatrix(const D3DMATRIX& m, float out[9])
{
    const float a = m._11, b = m._12, c = m._13;
    const float d = m._21, e = m._22, f = m._23;
    const float g = m._31, h = m._32, i = m._33;
    // A scale by (2, 1, 1) has diagonal cofactors 1, 2, 2 and determinant 2, so normals are scaled
    // by 0.5, 1, 1.
    const float cofactors[9] = {
        e * i - f * h, f * g - d * i, d * h - e * g,
        c * h - b * i, a * i - c * g, b * g - a * h,
        b * f - c * e, c * d - a * f, a * e - b * d,
    };
    const float determinant = a * cofactors[0] + b * cofactors[1] + c * cofactors[2];
    // The determinant grows with the cube of a uniform scale: a scale of 1e-7 gives 1e-21 and ends
    // up here.
    if (std::fabs(determinant) < 1e-20f) {
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int k = 0; k < 9; ++k)
            out[k] = identity[k];
        return;
    }
    // The inverse is the transposed cofactor matrix over the determinant, so
    // the inverse transpose is the cofactor matrix itself over it.
    for (int k = 0; k < 9; ++k)
        out[k] = cofactors[k] / determinant;
}

void Transform(const float in[4], const D3DMATRIX& m, float out[4])
{
    for (int column = 0; column < 4; ++column)
        out[column] = in[0] * m.m[0][column] + in[1] * m.m[1][column] + in[2] * m.m[2][column] + in[3] * m.m[3][column];
}

void PlaneBefore(const D3DMATRIX& m, const float in[4], float out[4])
{
    for (int row = 0; row < 4; ++row)
        out[row] = m.m[row][0] * in[0] + m.m[row][1] * in[1] + m.m[row][2] * in[2] + m.m[row][3] * in[3];
}

} // namespace platform::d3d9
