// Ray picking against the faces of one attribute of a mesh.
#include <cmath>
#include <cstring>

#include "platform/d3d9/D3D9Results.h"
#include "platform/d3dx9/D3DX9Mesh.h"

namespace {

// Möller-Trumbore; t along the ray in units of its direction, with the
// barycentric weights of the second and third corners.
bool RayTriangle(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, const D3DXVECTOR3 corner[3], float* t,
                 float* u, float* v)
{
    constexpr float kParallel = 1e-12f;
    const D3DXVECTOR3 edge1 = corner[1] - corner[0], edge2 = corner[2] - corner[0];
    D3DXVECTOR3 p, q;
    D3DXVec3Cross(&p, &direction, &edge2);
    const float determinant = D3DXVec3Dot(&edge1, &p);
    // A ray along the plane of the triangle, or a triangle without area, has no single crossing
    // point. Taking the absolute value lets faces be hit from either side.
    if (std::fabs(determinant) < kParallel)
        return false;
    const float inverse = 1.0f / determinant;
    const D3DXVECTOR3 s = origin - corner[0];
    *u = D3DXVec3Dot(&s, &p) * inverse;
    if (*u < 0.0f || *u > 1.0f)
        return false;
    D3DXVec3Cross(&q, &s, &edge1);
    *v = D3DXVec3Dot(&direction, &q) * inverse;
    // A sum above 1 lies beyond the edge opposite the first corner.
    if (*v < 0.0f || *u + *v > 1.0f)
        return false;
    *t = D3DXVec3Dot(&edge2, &q) * inverse;
    // Crossings behind the origin do not count. For corners (0,0,0), (1,0,0), (0,1,0), a ray from
    // (0.25,0.25,-2) along (0,0,1) gives u and v of 0.25 and t of 2; along (0,0,2), t is 1.
    return *t >= 0.0f;
}

} // namespace

// Tests the faces of one attribute in order and reports the nearest hit. A miss returns D3D_OK
// with hit set to FALSE and leaves the other outputs untouched; those may be null.
HRESULT D3DXIntersectSubset(ID3DXMesh* mesh, DWORD attributeId, const D3DXVECTOR3* rayPosition,
                            const D3DXVECTOR3* rayDirection, BOOL* hit, DWORD* faceIndex, float* u, float* v,
                            float* distance)
{
    if (mesh == nullptr || rayPosition == nullptr || rayDirection == nullptr || hit == nullptr)
        return D3DERR_INVALIDCALL;
    *hit = FALSE;
    void* vertexData = nullptr;
    void* indexData = nullptr;
    DWORD* attributes = nullptr;
    // The three locks are nested and released in reverse order, so a failed one undoes just those
    // taken before it and its code is returned.
    HRESULT result = mesh->LockVertexBuffer(D3DLOCK_READONLY, &vertexData);
    if (FAILED(result))
        return result;
    result = mesh->LockIndexBuffer(D3DLOCK_READONLY, &indexData);
    if (SUCCEEDED(result)) {
        result = mesh->LockAttributeBuffer(D3DLOCK_READONLY, &attributes);
        if (SUCCEEDED(result)) {
            const auto* vertices = static_cast<const uint8_t*>(vertexData);
            const auto* indices = static_cast<const DWORD*>(indexData);
            const DWORD stride = mesh->GetNumBytesPerVertex(), count = mesh->GetNumVertices();
            // Not compared until a hit has been recorded, so the starting value does not matter.
            float nearest = 0;
            for (DWORD face = 0; face < mesh->GetNumFaces(); ++face) {
                if (attributes[face] != attributeId)
                    continue;
                D3DXVECTOR3 corner[3];
                bool inside = true;
                for (int c = 0; c < 3; ++c) {
                    const DWORD index = indices[face * 3 + c];
                    // One index out of range drops the whole face, and its vertex memory is never
                    // read.
                    inside = inside && index < count;
                    if (inside)
                        std::memcpy(&corner[c], vertices + static_cast<size_t>(index) * stride, sizeof(corner[c]));
                }
                float t, faceU, faceV;
                // The order of the tests matters: RayTriangle needs all three corners filled, and
                // t is set only when it succeeds. At equal distance the earlier face stays.
                if (!inside || !RayTriangle(*rayPosition, *rayDirection, corner, &t, &faceU, &faceV) ||
                    (*hit && t >= nearest))
                    continue;
                *hit = TRUE;
                nearest = t;
                if (faceIndex != nullptr)
                    *faceIndex = face;
                if (u != nullptr)
                    *u = faceU;
                if (v != nullptr)
                    *v = faceV;
                if (distance != nullptr)
                    *distance = t;
            }
            mesh->UnlockAttributeBuffer();
        }
        mesh->UnlockIndexBuffer();
    }
    mesh->UnlockVertexBuffer();
    return result;
}
