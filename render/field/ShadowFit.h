// The convex focus body of the shadow fit: the camera frustum cut down to
// the scene bounds by plane clipping, each cut closed by a cap polygon, then
// extended towards the light.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/d3dx9/D3DX9Math.h"

// A convex polygon; a list of exactly two points is a cut segment.
using ShadowPolygon = std::vector<D3DXVECTOR3>;

// a x + b y + c z = d; a point lies outside when a x + b y + c z - d > 0 (a
// device plane adds d instead).
using ClipPlane = D3DXPLANE;

// A list of polygons whose first `count` entries are in use. Entries beyond
// keep their storage, so a list rebuilt every frame allocates nothing once
// it has grown.
class PolygonList {
public:
    size_t Count() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    ShadowPolygon& operator[](size_t i) { return m_polygons[i]; }
    const ShadowPolygon& operator[](size_t i) const { return m_polygons[i]; }
    ShadowPolygon& Back() { return m_polygons[m_count - 1]; }
    // A new empty polygon at the end.
    ShadowPolygon& Append();
    void RemoveLast() { --m_count; }
    void Truncate(size_t count) { m_count = count; }
    void Clear() { m_count = 0; }
    void Swap(size_t i, size_t j) { m_polygons[i].swap(m_polygons[j]); }
    void CopyFrom(const PolygonList& other);

private:
    std::vector<ShadowPolygon> m_polygons;
    size_t m_count = 0;
};

// Closed and convex as long as it is built by the operations below.
using ConvexBody = PolygonList;

// What one fit works on, kept by the renderer between frames.
struct ShadowFitLists {
    ConvexBody body;
    PolygonList cuts;
    PolygonList copy;
    std::vector<D3DXVECTOR3> points;
};

// The camera frustum (the inverse of viewProjection applied to the clip-space
// box) clipped to -|min| .. |max| on each axis, its vertices polygon by
// polygon into lists.points, then for each of them the point where a ray
// towards the light (along -lightDir) leaves the bounds box.
void BuildFocusBody(const D3DXMATRIX& viewProjection, const D3DXVECTOR3& minCorner, const D3DXVECTOR3& maxCorner,
                    const D3DXVECTOR3& lightDir, ShadowFitLists& lists);
// Clips the body in place and closes it with a cap over the cut; uses
// lists.copy and lists.cuts (body may not be one of them).
void ClipBodyByPlane(ConvexBody& body, const ClipPlane& plane, ShadowFitLists& lists);
// Appends the kept part of the polygon to out and the points on the plane to
// cut; a polygon of two points or fewer gives nothing.
void ClipPolygonByPlane(const ShadowPolygon& polygon, const ClipPlane& plane, ShadowPolygon& out, ShadowPolygon& cut);
// Chains the two-point cut entries into one cap polygon appended to the
// body; fewer than three entries build none. Consumes the cuts.
void CloseBodyCap(PolygonList& cuts, ConvexBody& body);
// The index (0 or 1) of p in the last two-point entry holding it, which is
// moved to the end of the list; -1 when none.
int TakeSegmentWithPoint(PolygonList& cuts, const D3DXVECTOR3& p);
// The index of the first point equal to p within 0.001; -1 when none.
int FindPointInPolygon(const ShadowPolygon& polygon, const D3DXVECTOR3& p);
