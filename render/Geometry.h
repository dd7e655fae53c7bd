// Vector and picking helpers shared by billboards, models, the field and
// the dungeon: rotations between directions, picking rays, tolerant
// comparisons, a segment/plane crossing and a ray/box exit.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"

// The axis (not normalised) and angle turning unit vector `from` onto `to`.
// Parallel vectors turn by 0 and opposite ones by pi about a fallback axis.
void RotationBetween(D3DXVECTOR3* axis, float* angle, const D3DXVECTOR3* from, const D3DXVECTOR3* to);

// The unit vector perpendicular to the unit axis nearest to `vector`.
D3DXVECTOR3* PerpendicularUnit(D3DXVECTOR3* out, const D3DXVECTOR3* axis, const D3DXVECTOR3* vector);

// Turns from1 onto to1, then the turned from2 onto to2.
D3DXMATRIX* MatrixRotationFromTo(D3DXMATRIX* out, const D3DXVECTOR3* from1, const D3DXVECTOR3* from2,
                                 const D3DXVECTOR3* to1, const D3DXVECTOR3* to2);
D3DXQUATERNION* QuaternionRotationFromTo(D3DXQUATERNION* out, const D3DXVECTOR3* from, const D3DXVECTOR3* to);

// The world ray through window point (x, y) with the device's matrices.
// Null rectangles and size mean the back buffer's. Returns 1.
int GetPickRay(D3DXVECTOR3* origin, D3DXVECTOR3* direction, int x, int y, const RECT* source,
               const RECT* destination, const SIZE* clientSize);

// The horizontal unit direction, in world space, from the projected world
// point towards the screen point.
D3DXVECTOR3* GetScreenDirection(D3DXVECTOR3* out, const D3DXVECTOR3* world, const POINT* screen);

// Equal within max(tolerance, |a x tolerance|).
bool NearlyEqual(double a, double b, double tolerance);
bool VectorsNearlyEqual(const D3DXVECTOR3* u, const D3DXVECTOR3* v, double tolerance);

// The plane is a x + b y + c z = d. True with the crossing point when the
// segment p0-p1 crosses it; false for a segment parallel to it.
bool IntersectSegmentPlane(const D3DXVECTOR3* p1, const D3DXVECTOR3* p0, D3DXVECTOR3* out, const D3DXPLANE* plane);

// One boundary of a Liang-Barsky clip; false once the interval is empty.
bool ClipSlab(double denominator, double numerator, double* farLimit, double* nearLimit);

// True with the point where the ray leaves the box (also from inside it).
bool RayBoxExit(const D3DXVECTOR3* boxMinimum, const D3DXVECTOR3* direction, D3DXVECTOR3* out,
                const D3DXVECTOR3* origin, const D3DXVECTOR3* boxMaximum);
