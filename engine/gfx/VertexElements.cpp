/*
 * Finds and appends elements of Direct3D 9 vertex declarations, with usage plus usage index as an
 * element's identity.
 */
#include "engine/gfx/VertexElements.h"

int D3D_GetVertexElementOffset(ID3DXMesh* mesh, BYTE usage, BYTE usageIndex)
{
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    if (mesh == nullptr || FAILED(mesh->GetDeclaration(declaration)))
        return -1;
    for (UINT i = 0; i < D3DXGetDeclLength(declaration); ++i) {
        if (declaration[i].Usage == usage && declaration[i].UsageIndex == usageIndex)
            return declaration[i].Offset;
    }
    return -1;
}

bool D3D_AddVertexElement(D3DVERTEXELEMENT9* declaration, const D3DVERTEXELEMENT9& element)
{
    const UINT length = D3DXGetDeclLength(declaration);
    for (UINT i = 0; i < length; ++i) {
        if (declaration[i].Usage == element.Usage && declaration[i].UsageIndex == element.UsageIndex)
            return false;
    }
    // The length leaves out the end marker, which needs a slot too, so the array must have room
    // for length + 2 entries.
    if (length + 1 >= MAX_FVF_DECL_SIZE)
        return false;
    // Only stream 0 is measured, which is where the element goes.
    const UINT size = D3DXGetDeclVertexSize(declaration, 0);
    declaration[length + 1] = declaration[length];  // the end marker moves behind
    declaration[length] = element;
    declaration[length].Stream = 0;
    declaration[length].Offset = static_cast<WORD>(size);
    return true;
}
