// Vertex declarations of meshes: from a vertex format, their sizes, and the
// way back to a vertex format when the declaration has one.
#include <cstring>

#include "platform/d3d9/D3D9Results.h"
#include "platform/d3dx9/D3DX9Mesh.h"
#include "platform/d3dx9/VertexLayout.h"

namespace {

// The terminator, whose stream of 0xFF is what D3DXGetDeclLength stops at.
constexpr D3DVERTEXELEMENT9 kEnd = D3DDECL_END();

// Fills in stream 0 and the default method, so a declaration built from a vertex format describes
// a single vertex buffer.
D3DVERTEXELEMENT9 Element(UINT offset, BYTE type, BYTE usage, BYTE index)
{
    return {0, static_cast<WORD>(offset), type, 0, usage, index};
}

} // namespace

// The table is indexed by the D3DDECLTYPE value, so its order has to follow that enumeration:
// FLOAT3 is 2 and gives 12, D3DCOLOR is 4 and gives 4. The unused type and values past the table
// give 0.
UINT D3DXGetDeclTypeSize(BYTE type)
{
    static const UINT kSizes[] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8, 0};
    return type < sizeof(kSizes) / sizeof(kSizes[0]) ? kSizes[type] : 0;
}

// The count leaves out the terminator.
UINT D3DXGetDeclLength(const D3DVERTEXELEMENT9* declaration)
{
    UINT length = 0;
    // The length is tested before the element is read, so an array without a terminator is read
    // for at most MAX_FVF_DECL_SIZE elements.
    while (length < MAX_FVF_DECL_SIZE && declaration[length].Stream != 0xFF)
        ++length;
    return length;
}

UINT D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* declaration, DWORD stream)
{
    UINT size = 0;
    for (UINT i = 0; i < D3DXGetDeclLength(declaration); ++i) {
        const D3DVERTEXELEMENT9& element = declaration[i];
        // The size is the furthest end of an element in this stream, not the sum of sizes, so gaps
        // count and order does not matter: FLOAT3 at 0 and FLOAT2 at 24 give 32. A stream with no
        // element gives 0.
        if (element.Stream == stream && element.Offset + D3DXGetDeclTypeSize(element.Type) > size)
            size = element.Offset + D3DXGetDeclTypeSize(element.Type);
    }
    return size;
}

HRESULT D3DXDeclaratorFromFVF(DWORD fvf, D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE])
{
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    // Formats with blend weights, or with no position, are turned away here even though
    // LayoutOfFVF can size the weighted ones.
    if (position != D3DFVF_XYZ && position != D3DFVF_XYZRHW && position != D3DFVF_XYZW)
        return D3DERR_INVALIDCALL;
    const VertexLayout layout = LayoutOfFVF(fvf);
    UINT count = 0;
    declaration[count++] = position == D3DFVF_XYZ ? Element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0)
                           : position == D3DFVF_XYZW ? Element(0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0)
                                                     : Element(0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
    if (layout.normal >= 0)
        declaration[count++] = Element(layout.normal, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    if ((fvf & D3DFVF_PSIZE) != 0)
        declaration[count++] = Element(layout.normal >= 0 ? layout.normal + 12 : 12, D3DDECLTYPE_FLOAT1,
                                       D3DDECLUSAGE_PSIZE, 0);
    if (layout.diffuse >= 0)
        declaration[count++] = Element(layout.diffuse, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    if (layout.specular >= 0)
        declaration[count++] = Element(layout.specular, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
    const UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // Indexed by the two format bits of a texture set, where 0 means two floats and 3 means one.
    // TexCoordBytes keeps its sizes in the same order, and the two have to agree for the offsets
    // to match the stride.
    static const BYTE kSetTypes[4] = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4, D3DDECLTYPE_FLOAT1};
    // Without texture sets the offset stays 0 and the loop below does not run.
    UINT offset = layout.texCoords >= 0 ? static_cast<UINT>(layout.texCoords) : 0;
    // The count field can hold more than 8, but only eight sets have format bits.
    for (UINT set = 0; set < sets && set < 8; ++set) {
        const BYTE type = kSetTypes[(fvf >> (16 + set * 2)) & 3];
        declaration[count++] = Element(offset, type, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(set));
        offset += D3DXGetDeclTypeSize(type);
    }
    declaration[count] = kEnd;
    return D3D_OK;
}

// The vertex format whose declaration this is, 0 when none is.
DWORD FVFOfDeclaration(const D3DVERTEXELEMENT9* declaration)
{
    // Usages that map to one flag whatever their type; a wrong type is caught by the comparison at
    // the end.
    static const DWORD kUsageFlags[][2] = {
        {D3DDECLUSAGE_NORMAL, D3DFVF_NORMAL}, {D3DDECLUSAGE_PSIZE, D3DFVF_PSIZE}};
    DWORD fvf = 0;
    UINT sets = 0;
    DWORD setFormats = 0;
    for (UINT i = 0; i < D3DXGetDeclLength(declaration); ++i) {
        const D3DVERTEXELEMENT9& element = declaration[i];
        if (element.Usage == D3DDECLUSAGE_POSITION && element.Type == D3DDECLTYPE_FLOAT3)
            fvf |= D3DFVF_XYZ;
        else if (element.Usage == D3DDECLUSAGE_POSITIONT)
            fvf |= D3DFVF_XYZRHW;
        else if (element.Usage == D3DDECLUSAGE_COLOR && element.UsageIndex < 2)
            fvf |= element.UsageIndex == 0 ? D3DFVF_DIFFUSE : D3DFVF_SPECULAR;
        else if (element.Usage == D3DDECLUSAGE_TEXCOORD && element.UsageIndex == sets &&
                 element.Type <= D3DDECLTYPE_FLOAT4) {
            static const DWORD kFormats[4] = {3, 0, 1, 2};  // FLOAT1..FLOAT4 as the format's two bits
            // The inverse of kSetTypes: a FLOAT3 in set 1 puts the value 1 at bit 18.
            setFormats |= kFormats[element.Type] << (16 + sets * 2);
            ++sets;
        } else {
            bool known = false;
            for (const auto& [usage, flag] : kUsageFlags) {
                if (element.Usage == usage && element.UsageIndex == 0) {
                    fvf |= flag;
                    known = true;
                }
            }
            // A usage no branch knows, such as a tangent, ends the search, as a vertex format
            // cannot express it.
            if (!known)
                return 0;
        }
    }
    fvf |= setFormats | (sets << D3DFVF_TEXCOUNT_SHIFT);
    // The format has to lay the elements out where the declaration has them.
    D3DVERTEXELEMENT9 back[MAX_FVF_DECL_SIZE];
    // Converting back also catches a missing position, which the conversion refuses, and
    // duplicates: two normals set one flag, so the lengths differ.
    if (FAILED(D3DXDeclaratorFromFVF(fvf, back)) || D3DXGetDeclLength(back) != D3DXGetDeclLength(declaration))
        return 0;
    // Elements are matched in whatever order they stand. A normal at 16 after a FLOAT3 position
    // fails, since the format puts it at 12.
    for (UINT i = 0; i < D3DXGetDeclLength(declaration); ++i) {
        bool same = false;
        for (UINT j = 0; j < D3DXGetDeclLength(back); ++j) {
            same = same || (back[j].Usage == declaration[i].Usage && back[j].UsageIndex == declaration[i].UsageIndex &&
                            back[j].Offset == declaration[i].Offset && back[j].Type == declaration[i].Type);
        }
        if (!same)
            return 0;
    }
    return fvf;
}
