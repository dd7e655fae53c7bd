/*
 * Single-precision vector, matrix, quaternion, plane and colour arithmetic behind the D3DX
 * function names. Vectors are rows multiplied on the left of a matrix, so translation sits in the
 * fourth row and the left factor of a product acts first. Point and direction transforms funnel
 * into D3DXVec4Transform with w set to 1 or 0, and the look-at matrices share one axis builder.
 * Projection and unprojection share one combined matrix, which unprojection then inverts through
 * the cofactor table. No state is kept between calls; failure is a null return, and normalising
 * something of zero length gives zeros.
 */
#include "platform/d3dx9/D3DX9Math.h"

#include <algorithm>
#include <cmath>

namespace {

// By-value form of D3DXVec3Normalize, so it can be nested in expressions; a zero vector comes back
// as zero.
D3DXVECTOR3 Normalized(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

// Order matters: swapping a and b negates the result. X cross Y gives Z: (1, 0, 0) and (0, 1, 0)
// yield (0, 0, 1).
D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The view matrix of the axes seen from the eye.
D3DXMATRIX* ViewFromAxes(D3DXMATRIX* out, const D3DXVECTOR3& eye, const D3DXVECTOR3& zAxis, const D3DXVECTOR3& up)
{
    // zAxis must arrive with unit length, but up need be neither unit nor perpendicular to it: the
    // cross product drops the part of up along zAxis and the normalising fixes the length. An up
    // parallel to zAxis leaves no direction for xAxis, which then becomes zero.
    const D3DXVECTOR3 xAxis = Normalized(Cross(up, zAxis));
    // Both factors are unit and perpendicular, so this needs no normalising. The axes go into the
    // matrix as columns, which makes each output component a dot product with one axis, and the
    // fourth row then moves the eye itself to the origin.
    const D3DXVECTOR3 yAxis = Cross(zAxis, xAxis);
    *out = D3DXMATRIX(xAxis.x, yAxis.x, zAxis.x, 0.0f, xAxis.y, yAxis.y, zAxis.y, 0.0f, xAxis.z, yAxis.z, zAxis.z,
                      0.0f, -Dot(xAxis, eye), -Dot(yAxis, eye), -Dot(zAxis, eye), 1.0f);
    return out;
}

// world x view x projection, a null one counting as identity.
D3DXMATRIX WorldViewProjection(const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world)
{
    // Starting from identity lets absent matrices simply be skipped, and three null pointers still
    // give a usable result.
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    // The list runs opposite to the parameter order, because with row vectors the world matrix has
    // to be the leftmost factor.
    for (const D3DXMATRIX* step : {world, view, projection}) {
        if (step != nullptr)
            m = m * *step;
    }
    return m;
}

} // namespace

// Arguments come row by row, so m41, m42 and m43 are the translation of an affine transform.
D3DXMATRIX::D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
                       float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44)
{
    _11 = m11, _12 = m12, _13 = m13, _14 = m14;
    _21 = m21, _22 = m22, _23 = m23, _24 = m24;
    _31 = m31, _32 = m32, _33 = m33, _34 = m34;
    _41 = m41, _42 = m42, _43 = m43, _44 = m44;
}

// The left operand is the transform applied first: v * (A * B) equals (v * A) * B.
D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const
{
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, this, &other);
    return out;
}

bool D3DXMATRIX::operator==(const D3DXMATRIX& other) const
{
    // Walks the 16 elements as one run of floats and compares them exactly, with no tolerance; 0
    // equals -0, and a NaN anywhere makes the matrices unequal.
    return std::equal(&m[0][0], &m[0][0] + 16, &other.m[0][0]);
}

// Alpha is the top byte, so its shift leaves nothing else to mask off. 0xFF804020 gives r =
// 128/255, g = 64/255, b = 32/255 and a = 1.
D3DXCOLOR::D3DXCOLOR(D3DCOLOR argb)
    : r(static_cast<float>((argb >> 16) & 0xFF) / 255.0f), g(static_cast<float>((argb >> 8) & 0xFF) / 255.0f),
      b(static_cast<float>(argb & 0xFF) / 255.0f), a(static_cast<float>(argb >> 24) / 255.0f)
{
}

D3DXCOLOR::operator D3DCOLOR() const
{
    auto byte = [](float value) {
        // Adding 0.5 before the truncating cast rounds to the nearest byte: 0.5 becomes 127.5 +
        // 0.5 = 128. The clamp caps the sum at 255.5, which truncates to 255, so a bright channel
        // cannot spill into its neighbour when the bytes are combined.
        return static_cast<D3DCOLOR>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

float D3DXVec2Length(const D3DXVECTOR2* v) { return std::sqrt(v->x * v->x + v->y * v->y); }

float D3DXVec2Dot(const D3DXVECTOR2* a, const D3DXVECTOR2* b) { return a->x * b->x + a->y * b->y; }

// Tests the length before dividing, so a zero vector gives (0, 0) instead of NaN.
D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v)
{
    const float length = D3DXVec2Length(v);
    *out = length > 0.0f ? *v / length : D3DXVECTOR2(0.0f, 0.0f);
    return out;
}

D3DXVECTOR4* D3DXVec2Transform(D3DXVECTOR4* out, const D3DXVECTOR2* v, const D3DXMATRIX* m)
{
    // With z = 0 the matrix's third row contributes nothing, and w = 1 adds the fourth row, the
    // translation, in full.
    const D3DXVECTOR4 point(v->x, v->y, 0.0f, 1.0f);
    return D3DXVec4Transform(out, &point, m);
}

D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m)
{
    // The full four-component result is needed here because x and y must be divided by w, which
    // differs from 1 under a perspective matrix. An affine matrix leaves w at 1 and the division
    // changes nothing.
    D3DXVECTOR4 result;
    D3DXVec2Transform(&result, v, m);
    *out = D3DXVECTOR2(result.x / result.w, result.y / result.w);
    return out;
}

float D3DXVec3Length(const D3DXVECTOR3* v) { return std::sqrt(D3DXVec3LengthSq(v)); }

// Skips the square root, which is enough for comparing lengths or testing against a squared
// radius.
float D3DXVec3LengthSq(const D3DXVECTOR3* v) { return Dot(*v, *v); }

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) { return Dot(*a, *b); }

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = Cross(*a, *b);
    return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    const float length = D3DXVec3Length(v);
    *out = length > 0.0f ? *v / length : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    return out;
}

// t is not clamped: 0 gives a, 0.5 the midpoint, and values outside 0..1 extrapolate along the
// same line.
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float t)
{
    *out = *a + (*b - *a) * t;
    return out;
}

// Works per component, so the result may equal neither input: (1, 5, 2) and (3, 4, 9) give (1, 4,
// 2). Folding points through this and D3DXVec3Maximize yields the corners of their bounding box.
D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(std::min(a->x, b->x), std::min(a->y, b->y), std::min(a->z, b->z));
    return out;
}

D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(std::max(a->x, b->x), std::max(a->y, b->y), std::max(a->z, b->z));
    return out;
}

D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    const D3DXVECTOR4 point(v->x, v->y, v->z, 1.0f);
    return D3DXVec4Transform(out, &point, m);
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 result;
    D3DXVec3Transform(&result, v, m);
    *out = D3DXVECTOR3(result.x / result.w, result.y / result.w, result.z / result.w);
    return out;
}

D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    // w = 0 cancels the fourth row, so translation has no effect on a direction. The result is not
    // renormalised, and a scaling matrix changes its length.
    const D3DXVECTOR4 direction(v->x, v->y, v->z, 0.0f);
    D3DXVECTOR4 result;
    D3DXVec4Transform(&result, &direction, m);
    *out = D3DXVECTOR3(result.x, result.y, result.z);
    return out;
}

D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world)
{
    D3DXMATRIX m = WorldViewProjection(projection, view, world);
    // After the division by w, visible x and y lie in -1..1 and z in 0..1. Y is flipped because
    // clip space points up while pixel rows run down: in a 640 by 480 viewport at the origin, (0,
    // 0) lands on (320, 240) and (1, 1) on (640, 0).
    D3DXVECTOR3 clip;
    D3DXVec3TransformCoord(&clip, v, &m);
    *out = D3DXVECTOR3(static_cast<float>(viewport->X) + (1.0f + clip.x) * static_cast<float>(viewport->Width) / 2.0f,
                       static_cast<float>(viewport->Y) + (1.0f - clip.y) * static_cast<float>(viewport->Height) / 2.0f,
                       viewport->MinZ + clip.z * (viewport->MaxZ - viewport->MinZ));
    return out;
}

D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                               const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world)
{
    D3DXMATRIX m = WorldViewProjection(projection, view, world);
    // Inverting in place works because D3DXMatrixInverse has read the whole input before it
    // writes. A combined matrix with a zero determinant ends the call here, leaving out unwritten.
    if (D3DXMatrixInverse(&m, nullptr, &m) == nullptr)
        return nullptr;
    // A viewport whose MinZ equals MaxZ has no depth range to undo; the test on this value avoids
    // a division by zero and takes clip z as 0.
    const float depth = viewport->MaxZ - viewport->MinZ;
    // Reverses the viewport mapping of D3DXVec3Project, flip included: in a 640 by 480 viewport at
    // the origin, pixel (640, 0) goes back to x = 640 * 2 / 640 - 1 = 1 and y = 1 - 0 = 1.
    const D3DXVECTOR3 clip((v->x - static_cast<float>(viewport->X)) * 2.0f / static_cast<float>(viewport->Width) - 1.0f,
                           1.0f - (v->y - static_cast<float>(viewport->Y)) * 2.0f / static_cast<float>(viewport->Height),
                           depth != 0.0f ? (v->z - viewport->MinZ) / depth : 0.0f);
    // The division by w inside this call is what undoes the perspective divide, so multiplying by
    // the inverse alone would not be enough.
    return D3DXVec3TransformCoord(out, &clip, &m);
}

// Each output component is the dot product of v with one matrix column. Seen by rows, the result
// is x, y, z and w times rows one to four, added up; no division by w takes place.
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m)
{
    const D3DXVECTOR4 in = *v;
    *out = D3DXVECTOR4(in.x * m->_11 + in.y * m->_21 + in.z * m->_31 + in.w * m->_41,
                       in.x * m->_12 + in.y * m->_22 + in.z * m->_32 + in.w * m->_42,
                       in.x * m->_13 + in.y * m->_23 + in.z * m->_33 + in.w * m->_43,
                       in.x * m->_14 + in.y * m->_24 + in.z * m->_34 + in.w * m->_44);
    return out;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// Compares exactly, so a matrix that is only nearly identity through rounding gives false.
BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* m)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return *m == identity;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    // Built in a temporary because every output row reads all of b and a whole row of a; writing
    // straight to out would spoil those inputs when out is a or b.
    D3DXMATRIX product;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            product.m[row][column] = a->m[row][0] * b->m[0][column] + a->m[row][1] * b->m[1][column] +
                                     a->m[row][2] * b->m[2][column] + a->m[row][3] * b->m[3][column];
        }
    }
    *out = product;
    return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    // The temporary makes transposing in place possible: writing directly would overwrite elements
    // whose mirror positions are still to be read.
    D3DXMATRIX transposed;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            transposed.m[row][column] = m->m[column][row];
    }
    *out = transposed;
    return out;
}

namespace {

// The cofactors of the matrix, laid out as the adjugate's transpose.
void Cofactors(const D3DXMATRIX& m, float c[16])
{
    // Flat row-major view: a[4 * row + column], counting from 0, so a[1] is _12 and a[4] is _21.
    const float* a = &m.m[0][0];
    // c[0], c[4], c[8] and c[12] are the signed cofactors of the first row's _11, _12, _13 and
    // _14. In general the cofactor of a[4 * i + j] is stored at c[4 * j + i], so dividing c by the
    // determinant gives the inverse with no further transposing.
    c[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    c[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    c[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    c[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    // Cofactors of the second row, _21 to _24. The signs alternate like a chessboard, so this
    // group starts negative where the first started positive.
    c[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    c[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    c[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    c[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    // Cofactors of the third row, _31 to _34.
    c[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    c[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    c[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    c[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    // Cofactors of the fourth row, _41 to _44; for an affine matrix c[15] is the determinant of
    // the upper 3 by 3 part.
    c[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    c[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    c[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    c[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
}

} // namespace

// Expands along the first row: each element times its own cofactor, which the table keeps in its
// first column, hence the steps of four.
float D3DXMatrixDeterminant(const D3DXMATRIX* m)
{
    float c[16];
    Cofactors(*m, c);
    return m->_11 * c[0] + m->_12 * c[4] + m->_13 * c[8] + m->_14 * c[12];
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m)
{
    float c[16];
    Cofactors(*m, c);
    const float det = m->_11 * c[0] + m->_12 * c[4] + m->_13 * c[8] + m->_14 * c[12];
    // Stored before the zero test, so a caller that gets null back can still read the determinant.
    if (determinant != nullptr)
        *determinant = det;
    // Only an exact zero counts as singular; a tiny determinant goes on and produces very large
    // elements.
    if (det == 0.0f)
        return nullptr;
    // Nothing is read from m any more by this point, so out may be the same matrix.
    for (int i = 0; i < 16; ++i)
        (&out->m[0][0])[i] = c[i] / det;
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z)
{
    *out = D3DXMATRIX(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
    return out;
}

// Positive angles, in radians, turn Y towards Z: at a quarter turn (0, 1, 0) becomes (0, 0, 1).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

// Positive angles turn Z towards X, which is why the minus sign sits in the first row here and
// below the diagonal in the X and Z versions.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

// Positive angles turn X towards Y: at a quarter turn (1, 0, 0) picks up the first row and becomes
// (0, 1, 0).
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    // The formula holds only for a unit axis, so any length is accepted and normalised first. With
    // the axis (0, 0, 1) the matrix reduces to that of D3DXMatrixRotationZ.
    const D3DXVECTOR3 v = Normalized(*axis);
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    *out = D3DXMATRIX(t * v.x * v.x + c, t * v.x * v.y + s * v.z, t * v.x * v.z - s * v.y, 0,
                      t * v.x * v.y - s * v.z, t * v.y * v.y + c, t * v.y * v.z + s * v.x, 0,
                      t * v.x * v.z + s * v.y, t * v.y * v.z - s * v.x, t * v.z * v.z + c, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll)
{
    // The product order carries the meaning, since rotations do not commute: the leftmost factor,
    // roll, reaches a row vector first, although it is the last parameter.
    D3DXMATRIX z, x, y;
    D3DXMatrixRotationZ(&z, roll);
    D3DXMatrixRotationX(&x, pitch);
    D3DXMatrixRotationY(&y, yaw);
    *out = z * x * y;
    return out;
}

// Expects a unit quaternion; another length distorts the matrix instead of being divided out. A
// quarter turn about Z, (0, 0, 0.7071, 0.7071), gives _11 = 1 - 2 * 0.5 = 0 and _12 = 2 * 0.5 = 1,
// matching D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q)
{
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    *out = D3DXMATRIX(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
                      2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
                      2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    // Z runs from the eye to the target, so what lies ahead has positive view z. The eye and
    // target must differ, or there is no direction to normalise.
    return ViewFromAxes(out, *eye, Normalized(*at - *eye), *up);
}

D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    // Z runs from the target back to the eye, so what lies ahead has negative view z.
    return ViewFromAxes(out, *eye, Normalized(*eye - *at), *up);
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float nearZ, float farZ)
{
    // fovY is the full vertical angle in radians; at a quarter turn tan(fovY / 2) is 1 and y is
    // left unscaled. Dividing by aspect, width over height, then narrows x to match.
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    // Maps nearZ to 0 and farZ to 1 once divided by w, which the 1 in _34 sets to the view z. With
    // nearZ = 1 and farZ = 101, depth is 1.01, and z = 101 gives (102.01 - 1.01) / 101 = 1.
    const float depth = farZ / (farZ - nearZ);
    *out = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, depth, 1, 0, 0, -nearZ * depth, 0);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float width, float height, float nearZ, float farZ)
{
    return D3DXMatrixOrthoOffCenterLH(out, -width / 2.0f, width / 2.0f, -height / 2.0f, height / 2.0f, nearZ, farZ);
}

// Maps left..right and bottom..top to -1..1 and nearZ..farZ to 0..1, with w staying 1; each pair
// must differ. Passing left = 0, right = 640, bottom = 480, top = 0 gives pixel-like coordinates:
// x = 640 goes to 2 - 1 = 1 and y = 0 to 480 / 480 = 1.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                       float nearZ, float farZ)
{
    *out = D3DXMATRIX(2.0f / (right - left), 0, 0, 0, 0, 2.0f / (top - bottom), 0, 0, 0, 0, 1.0f / (farZ - nearZ), 0,
                      (left + right) / (left - right), (top + bottom) / (bottom - top), nearZ / (nearZ - farZ), 1);
    return out;
}

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out)
{
    *out = D3DXQUATERNION(0, 0, 0, 1);
    return out;
}

float D3DXQuaternionLength(const D3DXQUATERNION* q) { return std::sqrt(D3DXQuaternionDot(q, q)); }

float D3DXQuaternionDot(const D3DXQUATERNION* a, const D3DXQUATERNION* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

// A zero quaternion stays all zero and does not become the identity, whose w is 1.
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    const float length = D3DXQuaternionLength(q);
    *out = length > 0.0f ? D3DXQUATERNION(q->x / length, q->y / length, q->z / length, q->w / length)
                         : D3DXQUATERNION(0, 0, 0, 0);
    return out;
}

// Reverses the rotation of a unit quaternion; for other lengths it is not the true inverse, as
// nothing divides by the squared length.
D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    *out = D3DXQUATERNION(-q->x, -q->y, -q->z, q->w);
    return out;
}

D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b)
{
    // The Hamilton product b a: a's rotation applies first.
    const D3DXQUATERNION p = *a, q = *b;
    *out = D3DXQUATERNION(q.w * p.x + q.x * p.w + q.y * p.z - q.z * p.y, q.w * p.y - q.x * p.z + q.y * p.w + q.z * p.x,
                          q.w * p.z + q.x * p.y - q.y * p.x + q.z * p.w, q.w * p.w - q.x * p.x - q.y * p.y - q.z * p.z);
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle)
{
    const D3DXVECTOR3 v = Normalized(*axis);
    // A quaternion stores half the angle, so a quarter turn about Z becomes (0, 0, 0.7071,
    // 0.7071). The axis must be unit for the result to be unit.
    const float s = std::sin(angle / 2.0f);
    *out = D3DXQUATERNION(v.x * s, v.y * s, v.z * s, std::cos(angle / 2.0f));
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m)
{
    // For a pure rotation the trace equals 4w² - 1. Each branch solves for a component known to be
    // large, making s four times that component, so the divisions stay well away from zero. Scale
    // in the matrix would break these identities.
    const float trace = m->_11 + m->_22 + m->_33;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        *out = D3DXQUATERNION((m->_23 - m->_32) / s, (m->_31 - m->_13) / s, (m->_12 - m->_21) / s, 0.25f * s);
    } else if (m->_11 > m->_22 && m->_11 > m->_33) {
        // x is the largest of x, y and z here. A half turn about X has the diagonal 1, -1, -1: the
        // trace is -1, s = 2 * 2 = 4, x = 1 and w = 0, a case where dividing by w would fail.
        const float s = std::sqrt(1.0f + m->_11 - m->_22 - m->_33) * 2.0f;
        *out = D3DXQUATERNION(0.25f * s, (m->_12 + m->_21) / s, (m->_13 + m->_31) / s, (m->_23 - m->_32) / s);
    } else if (m->_22 > m->_33) {
        const float s = std::sqrt(1.0f + m->_22 - m->_11 - m->_33) * 2.0f;
        *out = D3DXQUATERNION((m->_12 + m->_21) / s, 0.25f * s, (m->_23 + m->_32) / s, (m->_31 - m->_13) / s);
    } else {
        // Takes whatever the strict comparisons above leave over, including a diagonal whose three
        // elements are equal.
        const float s = std::sqrt(1.0f + m->_33 - m->_11 - m->_22) * 2.0f;
        *out = D3DXQUATERNION((m->_13 + m->_31) / s, (m->_23 + m->_32) / s, 0.25f * s, (m->_12 - m->_21) / s);
    }
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch, float roll)
{
    const D3DXVECTOR3 xAxis(1, 0, 0), yAxis(0, 1, 0), zAxis(0, 0, 1);
    D3DXQUATERNION qRoll, qPitch, qYaw;
    D3DXQuaternionRotationAxis(&qRoll, &zAxis, roll);
    D3DXQuaternionRotationAxis(&qPitch, &xAxis, pitch);
    D3DXQuaternionRotationAxis(&qYaw, &yAxis, yaw);
    // out holds the roll and pitch product before it becomes an input of the next call, which
    // copies its operands first. The order matches D3DXMatrixRotationYawPitchRoll, so both
    // describe the same rotation.
    D3DXQuaternionMultiply(out, &qRoll, &qPitch);
    return D3DXQuaternionMultiply(out, out, &qYaw);
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b, float t)
{
    D3DXQUATERNION to = *b;
    float cosine = D3DXQuaternionDot(a, b);
    // A quaternion and its negation are the same rotation, but a negative dot product means the
    // path to b is the long way round. Negating the target picks the short one, so at t = 1 the
    // result may be -b.
    if (cosine < 0.0f) {
        to = D3DXQUATERNION(-to.x, -to.y, -to.z, -to.w);
        cosine = -cosine;
    }
    float fromWeight = 1.0f - t;
    float toWeight = t;
    // Close to parallel, sine nears zero and the division loses its precision, so the plain linear
    // weights stay in use; over so small an arc they differ very little.
    if (cosine < 0.9999f) {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        // Weights for constant angular speed between unit inputs. From the identity to a quarter
        // turn about Z at t = 0.5, the angle is 45 degrees, both weights are 0.3827 / 0.7071 =
        // 0.5412, and the result is (0, 0, 0.3827, 0.9239), an eighth turn.
        fromWeight = std::sin((1.0f - t) * angle) / sine;
        toWeight = std::sin(t * angle) / sine;
    }
    *out = D3DXQUATERNION(a->x * fromWeight + to.x * toWeight, a->y * fromWeight + to.y * toWeight,
                          a->z * fromWeight + to.z * toWeight, a->w * fromWeight + to.w * toWeight);
    return out;
}

// d is chosen so that the point itself evaluates to zero: point (0, 5, 0) with normal (0, 1, 0)
// gives (0, 1, 0, -5). The normal's length is kept as given.
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal)
{
    *out = D3DXPLANE(normal->x, normal->y, normal->z, -Dot(*point, *normal));
    return out;
}

D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* c)
{
    // The order of the points decides which side the normal faces; swapping b and c flips it.
    // Points on one line have no normal, and the plane comes out as zeros.
    const D3DXVECTOR3 normal = Normalized(Cross(*b - *a, *c - *a));
    return D3DXPlaneFromPointNormal(out, a, &normal);
}

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p)
{
    // The length covers the normal only, yet d is divided by it as well, which keeps the plane in
    // place: (0, 2, 0, -10) becomes (0, 1, 0, -5).
    const float length = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
    *out = length > 0.0f ? D3DXPLANE(p->a / length, p->b / length, p->c / length, p->d / length)
                         : D3DXPLANE(0, 0, 0, 0);
    return out;
}

float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v) { return p->a * v->x + p->b * v->y + p->c * v->z + p->d; }

float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v) { return p->a * v->x + p->b * v->y + p->c * v->z; }

D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* p, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    const D3DXVECTOR3 direction = *b - *a;
    // How much the plane's value changes from a to b. Zero means the line keeps its distance,
    // which includes a line lying within the plane. Otherwise the value at a divided by this gives
    // the fraction to travel: for plane (0, 1, 0, -5) and a line from the origin to (0, 10, 0), 5
    // / 10 reaches (0, 5, 0). The fraction is not limited to 0..1, so the hit may lie beyond
    // either point.
    const float along = D3DXPlaneDotNormal(p, &direction);
    if (along == 0.0f)
        return nullptr;
    *out = *a + direction * (-D3DXPlaneDotCoord(p, a) / along);
    return out;
}

// Alpha is blended like the other channels, and t is not clamped.
D3DXCOLOR* D3DXColorLerp(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b, float t)
{
    *out = D3DXCOLOR(a->r + (b->r - a->r) * t, a->g + (b->g - a->g) * t, a->b + (b->b - a->b) * t,
                     a->a + (b->a - a->a) * t);
    return out;
}

D3DXCOLOR* D3DXColorModulate(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b)
{
    *out = D3DXCOLOR(a->r * b->r, a->g * b->g, a->b * b->b, a->a * b->a);
    return out;
}
