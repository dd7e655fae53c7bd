/*
 * Overwrites normals, colours and tangent frames directly in mesh vertices. A routine first asks
 * the vertex declaration for the byte offset of the element it needs, then hands
 * ForEachListedVertex a lambda that writes at that offset from the start of a vertex.
 * FaceSubsetToLight only picks a direction and leaves the writing to SetSubsetNormals.
 */
#include "render/field/SubsetVertices.h"

#include <cmath>
#include <cstring>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/VertexElements.h"
#include "render/MeshSubsets.h"

namespace {

// Copies through memcpy because a vertex is raw bytes here, so nothing is assumed about the
// address's alignment or type.
D3DXVECTOR3 ReadVector(const uint8_t* at)
{
    D3DXVECTOR3 value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

void WriteVector(uint8_t* at, const D3DXVECTOR3& value) { std::memcpy(at, &value, sizeof(value)); }

} // namespace

HRESULT SetSubsetNormals(ID3DXMesh* mesh, const std::vector<uint16_t>& indices, const D3DXVECTOR3& normal)
{
    const int offset = mesh != nullptr ? D3D_GetVertexElementOffset(mesh, D3DDECLUSAGE_NORMAL, 0) : -1;
    if (offset < 0)
        return E_FAIL;
    return ForEachListedVertex(mesh, &indices, 0, [&](uint8_t* vertex) { WriteVector(vertex + offset, normal); });
}

HRESULT FaceSubsetToLight(ID3DXMesh* mesh, const std::vector<uint16_t>& indices)
{
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    BOOL enabled = FALSE;
    D3DLIGHT9 light{};
    // An unlit scene is no error: the normals stay as they were and the caller gets S_OK.
    if (FAILED(device->GetLightEnable(0, &enabled)) || !enabled || FAILED(device->GetLight(0, &light)))
        return S_OK;
    // A light's direction points away from it and a normal has to point back, so light falling
    // along (0, -1, 0) gives the normal (0, 1, 0). The length is kept as the light has it.
    const D3DXVECTOR3 towards(-light.Direction.x, -light.Direction.y, -light.Direction.z);
    return SetSubsetNormals(mesh, indices, towards);
}

// The conversion to a byte drops the fraction, so an alpha of 0.5 becomes 127.5 and is stored as
// 127.
HRESULT SetSubsetAlpha(XMeshContainer* container, const std::vector<uint16_t>& indices, float alpha)
{
    ID3DXMesh* mesh = container->originalMesh != nullptr ? container->originalMesh : container->MeshData.pMesh;
    const int offset = mesh != nullptr ? D3D_GetVertexElementOffset(mesh, D3DDECLUSAGE_COLOR, 0) : -1;
    if (offset < 0)
        return E_FAIL;
    // A negative fade or a diffuse alpha above 1 stays within the byte; NaN is clear.
    const auto byte = static_cast<uint8_t>(alpha >= 1.0f ? 255.0f : alpha > 0.0f ? alpha * 255.0f : 0.0f);
    // D3DCOLOR is stored little-endian: alpha is its fourth byte.
    return ForEachListedVertex(mesh, &indices, 0, [&](uint8_t* vertex) { vertex[offset + 3] = byte; });
}

HRESULT BuildTangentFrame(ID3DXMesh* mesh)
{
    const int normal = D3D_GetVertexElementOffset(mesh, D3DDECLUSAGE_NORMAL, 0);
    const int tangent = D3D_GetVertexElementOffset(mesh, D3DDECLUSAGE_TANGENT, 0);
    const int binormal = D3D_GetVertexElementOffset(mesh, D3DDECLUSAGE_BINORMAL, 0);
    if (normal < 0 || tangent < 0 || binormal < 0)
        return E_FAIL;
    return ForEachListedVertex(mesh, nullptr, 0, [&](uint8_t* vertex) {
        // Both vectors are read before either is written, since the tangent slot is an input as
        // well as a result. A second call on the same mesh would therefore start from the new
        // tangent and give another frame.
        const D3DXVECTOR3 n = ReadVector(vertex + normal), t = ReadVector(vertex + tangent);
        D3DXVECTOR3 across;
        D3DXVec3Cross(&across, &n, &t);
        D3DXMATRIX turn;
        // With N (1, 0, 0) and T (0, 1, 0) the angle is 0, so the binormal is T itself and the
        // tangent becomes (0, 0, -1).
        D3DXMatrixRotationAxis(&turn, &n, std::atan2(-n.z, n.x));
        D3DXVECTOR3 turned;
        D3DXVec3TransformNormal(&turned, &t, &turn);
        WriteVector(vertex + tangent, -across);
        WriteVector(vertex + binormal, turned);
    });
}
