// Reading and growing the vertex declarations of model meshes.
#pragma once

#include "platform/d3dx9/D3DX9Mesh.h"

// The byte offset of the mesh's first element with that usage and index;
// -1 when there is none or the declaration cannot be read.
int D3D_GetVertexElementOffset(ID3DXMesh* mesh, BYTE usage, BYTE usageIndex);
// Appends the element at the end of the vertex (its offset set to the size
// so far) unless one of the same usage and index is there; false when it
// was there or the declaration is full. The array holds MAX_FVF_DECL_SIZE.
bool D3D_AddVertexElement(D3DVERTEXELEMENT9* declaration, const D3DVERTEXELEMENT9& element);
