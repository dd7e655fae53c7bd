// Vertex-buffer services of the field materials: each locks the vertex
// buffer, changes only the listed vertices and returns the lock's result,
// or E_FAIL when the vertices lack the element.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gfx/XFileHierarchy.h"

HRESULT SetSubsetNormals(ID3DXMesh* mesh, const std::vector<uint16_t>& indices, const D3DXVECTOR3& normal);
// Lights the vertices as if they faced light 0 (when it is on and readable).
HRESULT FaceSubsetToLight(ID3DXMesh* mesh, const std::vector<uint16_t>& indices);
// The alpha byte of each listed vertex colour := alpha x 255, on the
// skinned source mesh when the container has one.
HRESULT SetSubsetAlpha(XMeshContainer* container, const std::vector<uint16_t>& indices, float alpha);
// Tangent := -(N x T), binormal := T turned about N by atan2(-N.z, N.x).
HRESULT BuildTangentFrame(ID3DXMesh* mesh);
