// Normals, tangents and bounding boxes computed from a mesh's faces.
#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>

#include "platform/d3d9/D3D9Results.h"
#include "platform/d3dx9/D3DX9Mesh.h"

namespace {

// The adjacency entry for an edge with no neighbouring face.
constexpr DWORD kNoFace = 0xFFFFFFFF;

// A view of locked mesh memory. It owns the declaration but only borrows vertices and indices, so
// it must not be used after the LockedMesh that filled it is gone.
struct MeshView {
    std::vector<D3DVERTEXELEMENT9> declaration;
    uint8_t* vertices = nullptr;
    const DWORD* indices = nullptr;
    DWORD faces = 0;
    DWORD vertexCount = 0;
    DWORD stride = 0;

    // The offset of an element of that usage and index whose type is at
    // least `minimum` floats wide (FLOAT1 = 0 ... FLOAT4 = 3); -1 when none.
    int Offset(BYTE usage, BYTE index, BYTE minimum) const
    {
        for (const D3DVERTEXELEMENT9& element : declaration) {
            // The float types are numbered 0 to 3, so the two comparisons form a range: a minimum
            // of FLOAT3 accepts FLOAT3 and FLOAT4 and turns away packed types such as D3DCOLOR.
            if (element.Stream == 0 && element.Usage == usage && element.UsageIndex == index &&
                element.Type <= D3DDECLTYPE_FLOAT4 && element.Type >= minimum)
                return element.Offset;
        }
        return -1;
    }
    float* At(DWORD vertex, int offset) const
    {
        // The offset is in bytes. Widening before the multiplication keeps large meshes from
        // wrapping at 32 bits where size_t is wider.
        return reinterpret_cast<float*>(vertices + static_cast<size_t>(vertex) * stride + offset);
    }
    D3DXVECTOR3 Position(DWORD vertex) const
    {
        D3DXVECTOR3 position;
        // Reads three floats at offset 0, the place CloneMesh insists on for the position.
        std::memcpy(&position, At(vertex, 0), sizeof(position));
        return position;
    }
};

// Locks the buffers of a mesh whose faces name only its vertices.
class LockedMesh {
public:
    // Any early return leaves m_valid false, so callers must test Valid() before they touch the
    // view. The mesh is not reference counted here and must outlive this object.
    explicit LockedMesh(ID3DXMesh* mesh) : m_mesh(mesh)
    {
        D3DVERTEXELEMENT9 elements[MAX_FVF_DECL_SIZE];
        if (mesh == nullptr || FAILED(mesh->GetDeclaration(elements)))
            return;
        m_view.declaration.assign(elements, elements + D3DXGetDeclLength(elements));
        m_view.faces = mesh->GetNumFaces();
        m_view.vertexCount = mesh->GetNumVertices();
        m_view.stride = mesh->GetNumBytesPerVertex();
        void* vertices = nullptr;
        void* indices = nullptr;
        // Locked without the read-only flag, because normals and tangents are written back through
        // this pointer.
        if (FAILED(mesh->LockVertexBuffer(0, &vertices)))
            return;
        // Each lock is noted as soon as it succeeds, so the destructor undoes just those obtained,
        // even when a later step fails.
        m_lockedVertices = true;
        if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indices)))
            return;
        m_lockedIndices = true;
        m_view.vertices = static_cast<uint8_t*>(vertices);
        m_view.indices = static_cast<const DWORD*>(indices);
        for (DWORD i = 0; i < m_view.faces * 3; ++i) {
            // Checked once here, so the face loops can use an index for vertex memory and
            // per-vertex sums without testing it again.
            if (m_view.indices[i] >= m_view.vertexCount)
                return;
        }
        m_valid = true;
    }
    ~LockedMesh()
    {
        if (m_lockedIndices)
            m_mesh->UnlockIndexBuffer();
        if (m_lockedVertices)
            m_mesh->UnlockVertexBuffer();
    }
    // A copy would unlock the same buffers a second time.
    LockedMesh(const LockedMesh&) = delete;
    LockedMesh& operator=(const LockedMesh&) = delete;

    bool Valid() const { return m_valid; }
    const MeshView& View() const { return m_view; }

private:
    ID3DXMesh* m_mesh;
    MeshView m_view;
    bool m_lockedVertices = false;
    bool m_lockedIndices = false;
    bool m_valid = false;
};

bool AdjacencyFits(const DWORD* adjacency, DWORD faces)
{
    // Adjacency is optional: a null pointer ends the loop at once and passes. Otherwise there must
    // be three entries per face.
    for (DWORD i = 0; adjacency != nullptr && i < faces * 3; ++i) {
        if (adjacency[i] != kNoFace && adjacency[i] >= faces)
            return false;
    }
    return true;
}

// Writes 12 bytes, so the fourth component of a FLOAT4 element keeps its value.
void Store(float* at, const D3DXVECTOR3& value) { std::memcpy(at, &value, sizeof(value)); }

} // namespace

// Adds up the face normals at each vertex, then scales the sums to unit length. Faces are smoothed
// together through shared indices, so two vertices at the same place keep separate normals.
HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD* adjacency)
{
    LockedMesh locked(mesh);
    if (!locked.Valid())
        return D3DERR_INVALIDCALL;
    const MeshView& view = locked.View();
    const int normal = view.Offset(D3DDECLUSAGE_NORMAL, 0, D3DDECLTYPE_FLOAT3);
    if (normal < 0 || !AdjacencyFits(adjacency, view.faces))
        return D3DERR_INVALIDCALL;
    std::vector<D3DXVECTOR3> sums(view.vertexCount, D3DXVECTOR3(0, 0, 0));
    for (DWORD face = 0; face < view.faces; ++face) {
        const DWORD* corner = &view.indices[face * 3];
        const D3DXVECTOR3 p0 = view.Position(corner[0]);
        const D3DXVECTOR3 edge1 = view.Position(corner[1]) - p0, edge2 = view.Position(corner[2]) - p0;
        D3DXVECTOR3 cross;
        // For corners (0,0,0), (1,0,0) and (0,1,0) this gives (0,0,1). Legs of length 2 give
        // (0,0,4), so the larger face pulls four times as hard on the normals of its corners.
        D3DXVec3Cross(&cross, &edge1, &edge2);  // twice the area long
        for (int c = 0; c < 3; ++c)
            sums[corner[c]] += cross;
    }
    for (DWORD v = 0; v < view.vertexCount; ++v) {
        D3DXVECTOR3 unit(0, 0, 0);
        // A vertex that no face uses, or whose face normals cancel out, gets a zero normal.
        if (D3DXVec3Length(&sums[v]) > 0)
            D3DXVec3Normalize(&unit, &sums[v]);
        Store(view.At(v, normal), unit);
    }
    return D3D_OK;
}

// Finds for each face the directions in which the two texture coordinates grow, adds them up at
// the corners and writes unit vectors. If the mesh has normals they are read as they stand, so
// they must be up to date before this call.
HRESULT D3DXComputeTangent(ID3DXMesh* mesh, DWORD texStage, DWORD tangentIndex, DWORD binormalIndex, DWORD,
                           const DWORD* adjacency)
{
    LockedMesh locked(mesh);
    // The limits are tested before the casts to BYTE below, which would turn 256 into 0.
    if (!locked.Valid() || texStage > 7 || tangentIndex > 7 || binormalIndex > 7)
        return D3DERR_INVALIDCALL;
    const MeshView& view = locked.View();
    const int coords = view.Offset(D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(texStage), D3DDECLTYPE_FLOAT2);
    const int tangent = view.Offset(D3DDECLUSAGE_TANGENT, static_cast<BYTE>(tangentIndex), D3DDECLTYPE_FLOAT3);
    const int binormal = view.Offset(D3DDECLUSAGE_BINORMAL, static_cast<BYTE>(binormalIndex), D3DDECLTYPE_FLOAT3);
    const int normal = view.Offset(D3DDECLUSAGE_NORMAL, 0, D3DDECLTYPE_FLOAT3);
    // A missing normal is accepted and merely skips the projection further down.
    if (coords < 0 || tangent < 0 || binormal < 0 || !AdjacencyFits(adjacency, view.faces))
        return D3DERR_INVALIDCALL;
    std::vector<D3DXVECTOR3> tangents(view.vertexCount, D3DXVECTOR3(0, 0, 0)), binormals(tangents);
    for (DWORD face = 0; face < view.faces; ++face) {
        const DWORD* corner = &view.indices[face * 3];
        const D3DXVECTOR3 p0 = view.Position(corner[0]);
        const D3DXVECTOR3 edge1 = view.Position(corner[1]) - p0, edge2 = view.Position(corner[2]) - p0;
        const float* t0 = view.At(corner[0], coords);
        const float* t1 = view.At(corner[1], coords);
        const float* t2 = view.At(corner[2], coords);
        const float du1 = t1[0] - t0[0], dv1 = t1[1] - t0[1], du2 = t2[0] - t0[0], dv2 = t2[1] - t0[1];
        const float determinant = du1 * dv2 - du2 * dv1;
        // The three texture coordinates lie on one line or point, so the face has no usable
        // direction and adds nothing to its corners.
        if (determinant == 0)
            continue;
        const float r = 1.0f / determinant;
        // With edges (1,0,0) and (0,1,0) and texture steps (2,0) and (0,2), the determinant is 4
        // and the tangent (0.5,0,0): one texture unit spans half an edge.
        const D3DXVECTOR3 faceTangent = (edge1 * dv2 - edge2 * dv1) * r;
        const D3DXVECTOR3 faceBinormal = (edge2 * du1 - edge1 * du2) * r;
        for (int c = 0; c < 3; ++c) {
            tangents[corner[c]] += faceTangent;
            binormals[corner[c]] += faceBinormal;
        }
    }
    for (DWORD v = 0; v < view.vertexCount; ++v) {
        D3DXVECTOR3 t = tangents[v], b = binormals[v];
        if (normal >= 0) {
            D3DXVECTOR3 n;
            std::memcpy(&n, view.At(v, normal), sizeof(n));
            // Removes the part along the normal, which holds for a unit normal. With n (0,0,1) and
            // t (3,0,4) the dot product is 4, which leaves (3,0,0). Tangent and binormal are not
            // made perpendicular to each other.
            t -= n * D3DXVec3Dot(&n, &t);
            b -= n * D3DXVec3Dot(&n, &b);
        }
        D3DXVECTOR3 unitT(0, 0, 0), unitB(0, 0, 0);
        // Sums that are zero, as for a vertex without usable faces, are stored as zero vectors.
        if (D3DXVec3Length(&t) > 0)
            D3DXVec3Normalize(&unitT, &t);
        if (D3DXVec3Length(&b) > 0)
            D3DXVec3Normalize(&unitB, &b);
        Store(view.At(v, tangent), unitT);
        Store(view.At(v, binormal), unitB);
    }
    return D3D_OK;
}

HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3* firstPosition, DWORD count, DWORD stride, D3DXVECTOR3* minimum,
                               D3DXVECTOR3* maximum)
{
    if (firstPosition == nullptr || minimum == nullptr || maximum == nullptr || stride < sizeof(D3DXVECTOR3))
        return D3DERR_INVALIDCALL;
    // Starts inside out so that the first point replaces both. Points (1,5,0) and (-2,3,4) give
    // (-2,3,0) and (1,5,4). A count of 0 returns these starting values with D3D_OK, so low is then
    // above high.
    D3DXVECTOR3 low(FLT_MAX, FLT_MAX, FLT_MAX), high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    const auto* bytes = reinterpret_cast<const uint8_t*>(firstPosition);
    for (DWORD i = 0; i < count; ++i) {
        D3DXVECTOR3 p;
        // Copied because a stride of any size from 12 bytes up is allowed, which may leave
        // positions unaligned.
        std::memcpy(&p, bytes + static_cast<size_t>(i) * stride, sizeof(p));
        D3DXVec3Minimize(&low, &low, &p);
        D3DXVec3Maximize(&high, &high, &p);
    }
    *minimum = low;
    *maximum = high;
    return D3D_OK;
}
