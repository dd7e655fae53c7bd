// The vertex and index buffers a procedural model draws from: positions
// with a colour and texture coordinates, and 16-bit triangle-list indices.
#pragma once

#include "render/Buffer.h"

struct ModelVertex {
    float x, y, z;
    D3DCOLOR diffuse;
    float u, v;
};
constexpr DWORD kModelVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1; // 0x142
static_assert(sizeof(ModelVertex) == 24);

class CMeshBuffer {
public:
    // True when the device drew.
    bool Draw(UINT primitiveCount, UINT startIndex);

    D3DPRIMITIVETYPE m_primitiveType = D3DPT_TRIANGLELIST;
    CBasicVertexBuffer<IDirect3DVertexBuffer9> m_vertices{kModelVertexFvf, sizeof(ModelVertex)};
    CBasicIndexBuffer<IDirect3DIndexBuffer9> m_indices{D3DFMT_INDEX16, sizeof(uint16_t)};
};
