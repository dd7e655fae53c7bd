/*
 * Works out boxes and centres of meshes and lists the vertices that a subset's faces touch.
 * GetSubsetVertexIndices turns an attribute id into a vertex list of the kind ComputeIndexedBounds
 * and ComputeIndexedCentre take. The boxes built here start inverted and grow one position at a
 * time through ForEachListedVertex, while a whole mesh without a matrix goes to D3DX instead.
 */
#include "render/MeshSubsets.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace {

D3DXVECTOR3 Position(const uint8_t* vertex)
{
    D3DXVECTOR3 position;
    // Relies on the position being the first three floats of a vertex.
    std::memcpy(&position, vertex, sizeof(position));
    return position;
}

// Maximum lies below minimum, so the first Widen sets both corners to its position.
void EmptyBox(D3DXVECTOR3* minimum, D3DXVECTOR3* maximum)
{
    *minimum = D3DXVECTOR3(FLT_MAX, FLT_MAX, FLT_MAX);
    *maximum = D3DXVECTOR3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
}

void Widen(D3DXVECTOR3* minimum, D3DXVECTOR3* maximum, const D3DXVECTOR3& position)
{
    D3DXVec3Minimize(minimum, minimum, &position);
    D3DXVec3Maximize(maximum, maximum, &position);
}

} // namespace

HRESULT ComputeMeshBounds(ID3DXMesh* mesh, D3DXVECTOR3* minimum, D3DXVECTOR3* maximum, const D3DXMATRIX* matrix)
{
    if (matrix != nullptr) {
        EmptyBox(minimum, maximum);
        return ForEachListedVertex(mesh, nullptr, D3DLOCK_READONLY, [&](const uint8_t* vertex) {
            const D3DXVECTOR3 position = Position(vertex);
            D3DXVECTOR3 moved;
            D3DXVec3TransformCoord(&moved, &position, matrix);
            Widen(minimum, maximum, moved);
        });
    }
    void* locked = nullptr;
    HRESULT result = mesh->LockVertexBuffer(D3DLOCK_READONLY, &locked);
    if (FAILED(result))
        return result;
    result = D3DXComputeBoundingBox(static_cast<const D3DXVECTOR3*>(locked), mesh->GetNumVertices(),
                                    mesh->GetNumBytesPerVertex(), minimum, maximum);
    mesh->UnlockVertexBuffer();
    return result;
}

HRESULT ComputeIndexedBounds(ID3DXMesh* mesh, const std::vector<uint16_t>& indices, D3DXVECTOR3* minimum,
                             D3DXVECTOR3* maximum)
{
    EmptyBox(minimum, maximum);
    return ForEachListedVertex(mesh, &indices, D3DLOCK_READONLY,
                               [&](const uint8_t* vertex) { Widen(minimum, maximum, Position(vertex)); });
}

HRESULT ComputeIndexedCentre(ID3DXMesh* mesh, const std::vector<uint16_t>& indices, D3DXVECTOR3* centre)
{
    // An empty list still succeeds: FLT_MAX + -FLT_MAX is 0, so the centre is the origin.
    D3DXVECTOR3 minimum, maximum;
    const HRESULT result = ComputeIndexedBounds(mesh, indices, &minimum, &maximum);
    *centre = SUCCEEDED(result) ? (minimum + maximum) * 0.5f : D3DXVECTOR3(0, 0, 0);
    return result;
}

HRESULT GetSubsetVertexIndices(ID3DXMesh* mesh, DWORD subset, std::vector<uint16_t>* indices)
{
    indices->clear();
    DWORD rangeCount = 0;
    HRESULT result = mesh->GetAttributeTable(nullptr, &rangeCount);
    if (FAILED(result))
        return result;
    std::vector<D3DXATTRIBUTERANGE> ranges(rangeCount);
    result = mesh->GetAttributeTable(ranges.data(), &rangeCount);
    void* locked = nullptr;
    if (SUCCEEDED(result))
        result = mesh->LockIndexBuffer(D3DLOCK_READONLY, &locked);
    if (FAILED(result))
        return result;
    // Read as 32-bit values, so the mesh must have a 32-bit index buffer.
    const auto* corners = static_cast<const DWORD*>(locked);
    const DWORD faces = mesh->GetNumFaces();
    std::vector<bool> used(mesh->GetNumVertices(), false);
    for (const D3DXATTRIBUTERANGE& range : ranges) {
        // Skipping a start past the last face also keeps the unsigned faces - FaceStart below from
        // wrapping around.
        if (range.AttribId != subset || range.FaceStart > faces)
            continue;
        // Cuts a range off at the last face: with 10 faces, start 8 and count 5 end at 10, so
        // corners 24 to 29 are read.
        const DWORD end = range.FaceStart + std::min(range.FaceCount, faces - range.FaceStart);
        for (DWORD corner = range.FaceStart * 3; corner < end * 3; ++corner) {
            if (corners[corner] < used.size() && corners[corner] <= 0xFFFF)
                used[corners[corner]] = true;
        }
    }
    mesh->UnlockIndexBuffer();
    // Walking the flags by vertex number gives an ascending list without duplicates.
    for (size_t v = 0; v < used.size(); ++v) {
        if (used[v])
            indices->push_back(static_cast<uint16_t>(v));
    }
    return result;
}
