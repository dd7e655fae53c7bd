/*
 * Builds the point set a shadow projection is fitted to. BuildFocusBody turns the clip-space box
 * into six world-space faces, cuts them with six planes one after another, and lists the remaining
 * vertices along with the points where rays towards the light leave the bounds. ClipBodyByPlane
 * does one cut: ClipPolygonByPlane trims the polygons and records where they meet the plane, and
 * CloseBodyCap joins those segments into a new face. The lists in ShadowFitLists are overwritten
 * by every build, so their contents last only until the next one.
 */
#include "render/field/ShadowFit.h"

#include <cmath>

#include "render/Geometry.h"

namespace {

// Neighbouring polygons compute the crossing on their shared edge separately, so the ends of their
// cut segments may differ by rounding and are matched with this tolerance.
constexpr double kPointTolerance = 0.001;
// Room for any polygon of the focus body (a frustum face cut by six planes,
// or a cap), so that entries moved around between lists never grow again.
constexpr size_t kPolygonRoom = 16;

// A point exactly on the plane counts as inside, so a face that only touches the plane is kept
// whole.
bool Outside(const D3DXVECTOR3& p, const ClipPlane& plane)
{
    return plane.a * p.x + plane.b * p.y + plane.c * p.z - plane.d > 0.0f;
}

// The quadrilaterals of the frustum, as corner numbers of the clip-space box.
constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
// Direct3D clip space runs from 0 to 1 in z, so corners 0 to 3 lie on the near plane and 4 to 7 on
// the far one.
constexpr float kClipCorners[8][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0},
                                      {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};

} // namespace

// Reuses a spare entry if there is one. A reference from an earlier call becomes invalid when the
// list has to grow, so hold only the newest one per list.
ShadowPolygon& PolygonList::Append()
{
    if (m_count == m_polygons.size())
        m_polygons.emplace_back().reserve(kPolygonRoom);
    ShadowPolygon& polygon = m_polygons[m_count++];
    polygon.clear();
    return polygon;
}

// Copies point by point into existing entries to reuse their storage. The source must be another
// list, since clearing comes first.
void PolygonList::CopyFrom(const PolygonList& other)
{
    Clear();
    for (size_t i = 0; i < other.Count(); ++i)
        Append() = other[i];
}

int FindPointInPolygon(const ShadowPolygon& polygon, const D3DXVECTOR3& p)
{
    for (size_t i = 0; i < polygon.size(); ++i) {
        if (VectorsNearlyEqual(&polygon[i], &p, kPointTolerance))
            return static_cast<int>(i);
    }
    return -1;
}

int TakeSegmentWithPoint(PolygonList& cuts, const D3DXVECTOR3& p)
{
    for (size_t i = cuts.Count(); i-- > 0;) {
        if (cuts[i].size() != 2)
            continue;
        const int found = FindPointInPolygon(cuts[i], p);
        if (found >= 0) {
            // Moved to the end so that the caller can read the segment with Back and drop it with
            // RemoveLast.
            cuts.Swap(i, cuts.Count() - 1);
            return found;
        }
    }
    return -1;
}

void CloseBodyCap(PolygonList& cuts, ConvexBody& body)
{
    size_t kept = cuts.Count();
    // The last entry starts the cap and must be a segment, so others are trimmed from the end.
    // Those further down are passed over by TakeSegmentWithPoint.
    while (kept > 0 && cuts[kept - 1].size() != 2)
        --kept;
    cuts.Truncate(kept);
    if (cuts.Count() < 3)
        return;
    ShadowPolygon& cap = body.Append();
    cap.push_back(cuts.Back()[0]);
    cap.push_back(cuts.Back()[1]);
    // Segments AB, BC, CA start the cap as C, A; then AB adds B and BC adds C. An entry is removed
    // on every turn, matched or not, so the loop ends even if the chain breaks.
    for (;;) {
        cuts.RemoveLast();
        if (cuts.Empty())
            break;
        const int found = TakeSegmentWithPoint(cuts, cap.back());
        if (found >= 0)
            cap.push_back(cuts.Back()[(found + 1) % 2]);
    }
    // A closed chain comes back to its first point, which would otherwise be in the cap twice.
    cap.pop_back();
}

void ClipPolygonByPlane(const ShadowPolygon& polygon, const ClipPlane& plane, ShadowPolygon& out, ShadowPolygon& cut)
{
    const size_t count = polygon.size();
    if (count <= 2)
        return;
    for (size_t i = 0; i < count; ++i) {
        const D3DXVECTOR3& from = polygon[i];
        const D3DXVECTOR3& to = polygon[(i + 1) % count];
        const bool fromOutside = Outside(from, plane);
        const bool toOutside = Outside(to, plane);
        if (fromOutside && toOutside)
            continue;
        // The edge changes sides, so the crossing belongs both to the trimmed polygon and to the
        // cut. A convex polygon does this at most twice, which is why its cut is a two-point
        // segment.
        if (fromOutside != toOutside) {
            D3DXVECTOR3 crossing;
            if (IntersectSegmentPlane(&to, &from, &crossing, &plane)) {
                out.push_back(crossing);
                cut.push_back(crossing);
            }
        }
        if (!toOutside)
            out.push_back(to);
    }
}

void ClipBodyByPlane(ConvexBody& body, const ClipPlane& plane, ShadowFitLists& lists)
{
    lists.copy.CopyFrom(body);
    body.Clear();
    lists.cuts.Clear();
    for (size_t i = 0; i < lists.copy.Count(); ++i) {
        ShadowPolygon& clipped = body.Append();
        ShadowPolygon& cut = lists.cuts.Append();
        ClipPolygonByPlane(lists.copy[i], plane, clipped, cut);
        // A polygon wholly outside leaves both lists. One wholly inside stays, with an empty cut
        // entry that CloseBodyCap ignores.
        if (clipped.empty()) {
            body.RemoveLast();
            lists.cuts.RemoveLast();
        }
    }
    CloseBodyCap(lists.cuts, body);
}

void BuildFocusBody(const D3DXMATRIX& viewProjection, const D3DXVECTOR3& minCorner, const D3DXVECTOR3& maxCorner,
                    const D3DXVECTOR3& lightDir, ShadowFitLists& lists)
{
    D3DXMATRIX toWorld;
    D3DXMatrixInverse(&toWorld, nullptr, &viewProjection);
    D3DXVECTOR3 corners[8];
    for (int i = 0; i < 8; ++i) {
        const D3DXVECTOR3 clip(kClipCorners[i][0], kClipCorners[i][1], kClipCorners[i][2]);
        D3DXVec3TransformCoord(&corners[i], &clip, &toWorld);
    }
    ConvexBody& body = lists.body;
    body.Clear();
    for (const auto& face : kFaces) {
        ShadowPolygon& polygon = body.Append();
        for (int corner : face)
            polygon.push_back(corners[corner]);
    }
    // The distances are taken as magnitudes, so the kept box always holds
    // the origin; it equals the bounds whenever they do.
    const ClipPlane planes[6] = {{0, -1, 0, std::fabs(minCorner.y)}, {0, 1, 0, std::fabs(maxCorner.y)},
                                 {-1, 0, 0, std::fabs(minCorner.x)}, {1, 0, 0, std::fabs(maxCorner.x)},
                                 {0, 0, 1, std::fabs(maxCorner.z)},  {0, 0, -1, std::fabs(minCorner.z)}};
    // Every cut closes the body again, so the next plane also trims the caps made before it. With
    // bounds of 5 to 20 in y, the planes keep -5 to 20.
    for (const ClipPlane& plane : planes)
        ClipBodyByPlane(body, plane, lists);

    std::vector<D3DXVECTOR3>& points = lists.points;
    points.clear();
    for (size_t i = 0; i < body.Count(); ++i)
        points.insert(points.end(), body[i].begin(), body[i].end());
    // Fixed before the loop appends, so the exit points are not extended themselves.
    const size_t bodyPoints = points.size();
    const D3DXVECTOR3 towardsLight = -lightDir;
    for (size_t i = 0; i < bodyPoints; ++i) {
        D3DXVECTOR3 hit;
        // A copy, because push_back may move the storage that a reference would point into.
        const D3DXVECTOR3 from = points[i];
        if (RayBoxExit(&minCorner, &towardsLight, &hit, &from, &maxCorner))
            points.push_back(hit);
    }
}
