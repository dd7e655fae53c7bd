// The vertices particles build: pre-transformed screen vertices for
// billboards and triangles, world vertices for primitives.
#pragma once

#include "platform/d3d9/D3D9.h"

// Only the specular alpha is used: the fog visibility the device does not
// compute for pre-transformed vertices.
struct ParticleScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    D3DCOLOR specular;
    float u, v;
};
constexpr DWORD kParticleScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1; // 0x1C4
static_assert(sizeof(ParticleScreenVertex) == 32);

struct ParticleWorldVertex {
    float x, y, z;
    D3DCOLOR diffuse;
    D3DCOLOR specular; // 0: the device fogs these itself
    float u, v;
};
constexpr DWORD kParticleWorldFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1; // 0x1C2
static_assert(sizeof(ParticleWorldVertex) == 28);

// The most vertices one particle builds.
constexpr int kParticleMaxVertices = 4;
