/*
 * Computes where a vertex format's elements lie by walking them in the fixed order that Direct3D
 * prescribes and adding up their sizes. For position, normal and one two-float texture set that
 * gives a normal at 12, texture coordinates at 24 and a stride of 32.
 */
#include "platform/d3dx9/VertexLayout.h"

#include "platform/d3dx9/D3DX9Mesh.h"

namespace {

UINT PositionBytes(DWORD fvf)
{
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: return 12;
    case D3DFVF_XYZRHW:
    case D3DFVF_XYZW: return 16;
    // Each blend weight adds four bytes to the twelve of the position.
    case D3DFVF_XYZB1: return 16;
    case D3DFVF_XYZB2: return 20;
    case D3DFVF_XYZB3: return 24;
    case D3DFVF_XYZB4: return 28;
    case D3DFVF_XYZB5: return 32;
    default: return 0;
    }
}

UINT TexCoordBytes(DWORD fvf)
{
    static const UINT kSetBytes[4] = {8, 12, 16, 4};  // by the two format bits of each set
    const UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    UINT bytes = 0;
    for (UINT set = 0; set < sets && set < 8; ++set)
        bytes += kSetBytes[(fvf >> (16 + set * 2)) & 3];
    return bytes;
}

} // namespace

VertexLayout LayoutOfFVF(DWORD fvf)
{
    VertexLayout layout;
    UINT offset = PositionBytes(fvf);
    // An absent element keeps its -1 and takes no room, so the order of the calls below decides
    // the offsets.
    const auto place = [&](DWORD flag, int* at, UINT bytes) {
        if ((fvf & flag) != 0) {
            *at = static_cast<int>(offset);
            offset += bytes;
        }
    };
    place(D3DFVF_NORMAL, &layout.normal, 12);
    // The point size has no field in VertexLayout, but its four bytes still have to push the later
    // elements along.
    int pointSize = -1;
    place(D3DFVF_PSIZE, &pointSize, 4);
    place(D3DFVF_DIFFUSE, &layout.diffuse, 4);
    place(D3DFVF_SPECULAR, &layout.specular, 4);
    layout.texBytes = TexCoordBytes(fvf);
    if (layout.texBytes > 0)
        layout.texCoords = static_cast<int>(offset);
    layout.stride = offset + layout.texBytes;
    return layout;
}

UINT D3DXGetFVFVertexSize(DWORD fvf) { return LayoutOfFVF(fvf).stride; }
