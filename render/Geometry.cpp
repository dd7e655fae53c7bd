/*
 * Works out rotations, picking rays and intersections for vectors in D3DX's row-vector convention.
 * The matrix and quaternion builders both rest on RotationBetween, and RayBoxExit narrows one
 * interval through six ClipSlab calls. The two screen helpers read the matrices and sizes of
 * g_D3DApplication, which must exist; the rest depend on their arguments alone.
 */
#include "render/Geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/gfx/D3DApplication.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTiny = 1e-6f;

double Component(const D3DVECTOR& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

} // namespace

// The inputs are read again after axis is written, so axis must not point at either of them.
void RotationBetween(D3DXVECTOR3* axis, float* angle, const D3DXVECTOR3* from, const D3DXVECTOR3* to)
{
    D3DXVec3Cross(axis, from, to);
    const float sine = D3DXVec3Length(axis);
    // Parallel and opposite vectors give no usable cross product. The first fallback is
    // perpendicular to from but vanishes when from lies along y, where the second one takes over.
    if (sine < kTiny) {
        *axis = D3DXVECTOR3(from->z, 0.0f, -from->x);
        if (D3DXVec3Length(axis) < kTiny)
            *axis = D3DXVECTOR3(-from->y, from->x, 0.0f);
        *angle = 0.0f;
    } else {
        // Rounding can give a length a little above 1 for perpendicular unit vectors.
        *angle = std::asin(std::min(sine, 1.0f));
    }
    // The arcsine only reaches a right angle. At 120 degrees the sine 0.866 gives 60, and the
    // negative dot product turns that into 180 - 60 = 120.
    if (D3DXVec3Dot(from, to) < 0.0f)
        *angle = kPi - *angle;
}

D3DXVECTOR3* PerpendicularUnit(D3DXVECTOR3* out, const D3DXVECTOR3* axis, const D3DXVECTOR3* vector)
{
    // Tried in order until one is not parallel to the axis. For axis y and a vector along y the
    // first two vanish and z is taken; no axis is parallel to both y and z, so the final division
    // has a length to work with.
    const D3DXVECTOR3 fallbacks[] = {*vector, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    for (const D3DXVECTOR3& v : fallbacks) {
        *out = v - *axis * D3DXVec3Dot(axis, &v);
        if (D3DXVec3Length(out) >= kTiny)
            break;
    }
    *out /= D3DXVec3Length(out);
    return out;
}

D3DXMATRIX* MatrixRotationFromTo(D3DXMATRIX* out, const D3DXVECTOR3* from1, const D3DXVECTOR3* from2,
                                 const D3DXVECTOR3* to1, const D3DXVECTOR3* to2)
{
    D3DXVECTOR3 axis;
    float angle = 0.0f;
    RotationBetween(&axis, &angle, from1, to1);
    D3DXMATRIX first;
    D3DXMatrixRotationAxis(&first, &axis, angle);
    D3DXVECTOR3 turned;
    D3DXVec3TransformNormal(&turned, from2, &first);
    // If from2 is perpendicular to from1 and to2 to to1, this axis lies along to1, so the second
    // turn leaves the first result in place. That holds while turned and to2 are neither parallel
    // nor opposite.
    RotationBetween(&axis, &angle, &turned, to2);
    D3DXMATRIX second;
    D3DXMatrixRotationAxis(&second, &axis, angle);
    // With row vectors the left factor acts first.
    return D3DXMatrixMultiply(out, &first, &second);
}

D3DXQUATERNION* QuaternionRotationFromTo(D3DXQUATERNION* out, const D3DXVECTOR3* from, const D3DXVECTOR3* to)
{
    D3DXVECTOR3 axis;
    float angle = 0.0f;
    RotationBetween(&axis, &angle, from, to);
    return D3DXQuaternionRotationAxis(out, &axis, angle);
}

int GetPickRay(D3DXVECTOR3* origin, D3DXVECTOR3* direction, int x, int y, const RECT* source,
               const RECT* destination, const SIZE* clientSize)
{
    const D3DApplication& app = *g_D3DApplication;
    const LONG backWidth = app.m_presentParameters.BackBufferWidth;
    const LONG backHeight = app.m_presentParameters.BackBufferHeight;
    const LONG width = clientSize != nullptr ? clientSize->cx : backWidth;
    const LONG height = clientSize != nullptr ? clientSize->cy : backHeight;
    const RECT from = source != nullptr ? *source : RECT{0, 0, backWidth, backHeight};
    const RECT to = destination != nullptr ? *destination : RECT{0, 0, width, height};

    const float scaleX = float(from.right - from.left) / float(to.right - to.left);
    const float scaleY = float(from.bottom - from.top) / float(to.bottom - to.top);
    const float scaledWidth = std::trunc(scaleX * width);
    const float scaledHeight = std::trunc(scaleY * height);
    x += static_cast<int>(scaleX * to.left);
    y += static_cast<int>(scaleY * to.top);

    const float vx = (2.0f * x / scaledWidth - 1.0f) / app.m_projection._11;
    // Negated because window y grows downwards while view y grows upwards.
    const float vy = -(2.0f * y / scaledHeight - 1.0f) / app.m_projection._22;
    // The inverse undoes world and view together, so the ray lies in the space m_world transforms
    // from. Its translation row is the eye, and the direction is (vx, vy, 1) turned by its upper
    // rows, not normalised.
    D3DXMATRIX worldView = D3DXMATRIX(app.m_world) * D3DXMATRIX(app.m_view);
    D3DXMATRIX m;
    D3DXMatrixInverse(&m, nullptr, &worldView);
    *direction = D3DXVECTOR3(vx * m._11 + vy * m._21 + m._31, vx * m._12 + vy * m._22 + m._32,
                             vx * m._13 + vy * m._23 + m._33);
    *origin = D3DXVECTOR3(m._41, m._42, m._43);
    return 1;
}

D3DXVECTOR3* GetScreenDirection(D3DXVECTOR3* out, const D3DXVECTOR3* world, const POINT* screen)
{
    const D3DApplication& app = *g_D3DApplication;
    const D3DXMATRIX projection(app.m_projection);
    const D3DXMATRIX view(app.m_view);
    D3DXVECTOR3 projected;
    D3DXVec3Project(&projected, world, &app.m_viewport, &projection, &view, nullptr);
    // Screen right becomes x and screen up becomes z, hence the swapped order for y.
    D3DXVECTOR3 direction(screen->x - projected.x, 0.0f, projected.y - screen->y);
    D3DXVec3Normalize(&direction, &direction);
    D3DXMATRIX unturn;
    // The first column of the view matrix is the camera's right vector. Turning by its heading
    // maps screen right onto that vector flattened to the ground.
    D3DXMatrixRotationY(&unturn, -std::atan2(view._31, view._11));
    return D3DXVec3TransformNormal(out, &direction, &unturn);
}

bool NearlyEqual(double a, double b, double tolerance)
{
    // Also needed for equal infinities, whose difference below would be NaN. Otherwise, with
    // tolerance 0.001, a = 1000 allows a difference of 1 and a = 0.5 one of 0.001.
    if (a == b)
        return true;
    const double t = std::max(tolerance, std::fabs(a * tolerance));
    return a - t <= b && b <= a + t;
}

bool VectorsNearlyEqual(const D3DXVECTOR3* u, const D3DXVECTOR3* v, double tolerance)
{
    return NearlyEqual(u->x, v->x, tolerance) && NearlyEqual(u->y, v->y, tolerance) &&
           NearlyEqual(u->z, v->z, tolerance);
}

bool IntersectSegmentPlane(const D3DXVECTOR3* p1, const D3DXVECTOR3* p0, D3DXVECTOR3* out, const D3DXPLANE* plane)
{
    const D3DXVECTOR3 normal(plane->a, plane->b, plane->c);
    const D3DXVECTOR3 edge = *p1 - *p0;
    const float along = D3DXVec3Dot(&normal, &edge);
    if (along == 0.0f)
        return false;
    // Here d stands on the right side of the equation, the opposite sign to D3DX's own plane
    // functions. For the plane y = 2 and a segment from y = 0 to y = 8, u is 2 / 8 = 0.25. Both
    // end points count as crossing.
    const float u = (plane->d - D3DXVec3Dot(&normal, p0)) / along;
    if (!(u >= 0.0f && u <= 1.0f))
        return false;
    *out = *p0 + edge * u;
    return true;
}

// Keeps the t for which denominator * t <= numerator. A negative denominator raises the near limit
// and a positive one lowers the far limit; at zero the line runs along the boundary and only a
// negative numerator, meaning outside, rejects it.
bool ClipSlab(double denominator, double numerator, double* farLimit, double* nearLimit)
{
    if (denominator < 0.0) {
        const double t = numerator / denominator;
        if (t > *farLimit)
            return false;
        *nearLimit = std::max(*nearLimit, t);
    } else if (denominator > 0.0) {
        const double t = numerator / denominator;
        if (*nearLimit > t)
            return false;
        *farLimit = std::min(*farLimit, t);
    } else if (numerator < 0.0) {
        return false;
    }
    return true;
}

bool RayBoxExit(const D3DXVECTOR3* boxMinimum, const D3DXVECTOR3* direction, D3DXVECTOR3* out,
                const D3DXVECTOR3* origin, const D3DXVECTOR3* boxMaximum)
{
    // Starting at 0 rejects boxes wholly behind the origin. The direction must not be zero, or
    // nothing would lower the far limit.
    double nearLimit = 0.0;
    double farLimit = DBL_MAX;
    for (int axis = 2; axis >= 0; --axis) {
        const double d = Component(*direction, axis);
        const double o = Component(*origin, axis);
        // The two calls are the lower and upper side of one axis. For a box from 0 to 10, origin
        // -5 and direction 1, they give near 5 and far 15, and the exit lies at -5 + 15 = 10.
        if (!ClipSlab(-d, o - Component(*boxMinimum, axis), &farLimit, &nearLimit) ||
            !ClipSlab(d, Component(*boxMaximum, axis) - o, &farLimit, &nearLimit))
            return false;
    }
    double hit = 0.0;
    if (farLimit >= 0.0)
        hit = farLimit;
    else if (nearLimit >= 0.0)
        hit = nearLimit;
    else
        return false;
    *out = *origin + *direction * static_cast<float>(hit);
    return true;
}
