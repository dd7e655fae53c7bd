// Bounds of meshes and of vertex subsets, the vertices a subset's faces
// use, and a walk over listed vertices: shared by the model loader, the
// field materials and the shadow fit.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3dx9/D3DX9Mesh.h"

// The axis-aligned box of every vertex position, each transformed by the
// matrix when one is given; the lock's or the box's result.
HRESULT ComputeMeshBounds(ID3DXMesh* mesh, D3DXVECTOR3* minimum, D3DXVECTOR3* maximum, const D3DXMATRIX* matrix);

// The box of the listed vertices (indices past the mesh are skipped); an
// empty list leaves minimum at FLT_MAX and maximum at -FLT_MAX.
HRESULT ComputeIndexedBounds(ID3DXMesh* mesh, const std::vector<uint16_t>& indices, D3DXVECTOR3* minimum,
                             D3DXVECTOR3* maximum);
// The centre of that box; (0, 0, 0) with the error when the lock fails.
HRESULT ComputeIndexedCentre(ID3DXMesh* mesh, const std::vector<uint16_t>& indices, D3DXVECTOR3* centre);

// The distinct vertices used by the faces of the subset, ascending. The
// lists are 16-bit, as the scene's index lists are: higher vertices are left out.
HRESULT GetSubsetVertexIndices(ID3DXMesh* mesh, DWORD subset, std::vector<uint16_t>* indices);

// Runs each(vertex bytes) on the listed vertices (all when the list is null)
// of the locked vertex buffer; indices past the mesh are skipped.
template <class Each>
HRESULT ForEachListedVertex(ID3DXMesh* mesh, const std::vector<uint16_t>* indices, DWORD lockFlags, const Each& each)
{
    void* locked = nullptr;
    const HRESULT result = mesh->LockVertexBuffer(lockFlags, &locked);
    if (FAILED(result))
        return result;
    auto* vertices = static_cast<uint8_t*>(locked);
    const size_t stride = mesh->GetNumBytesPerVertex();
    const DWORD count = mesh->GetNumVertices();
    if (indices == nullptr) {
        for (DWORD v = 0; v < count; ++v)
            each(vertices + v * stride);
    } else {
        for (const uint16_t v : *indices) {
            if (v < count)
                each(vertices + v * stride);
        }
    }
    mesh->UnlockVertexBuffer();
    return result;
}
