// C3DModel: a grid mesh made in code and bent into a sphere band or a
// cylinder (rings, domes, cones, tubes), coloured ring by ring, drawn, or
// broken into flying triangle particles.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/d3dx9/D3DX9Math.h"
#include "render/Easing.h"
#include "render/MeshBuffer.h"

class C3DModel {
public:
    virtual ~C3DModel() = default;

    // A grid of (segments + 1) x (rings + 1) vertices and segments x rings
    // quads. Refused (false, the old mesh kept) for 0 segments or rings, for
    // more vertices than 16-bit indices reach, or when a buffer cannot be
    // made or written.
    bool CreateGrid(uint32_t segments, uint32_t rings);
    // Rings from the first to the last angle of a unit sphere (0 to pi is a
    // whole sphere), segments around.
    bool CreateSphere(uint32_t segments, uint32_t rings, float firstAngle, float lastAngle);
    // Rings from height 1 (first radius) down to 0 (last radius); a radius
    // of 0 is a cone's tip.
    bool CreateCylinder(uint32_t segments, uint32_t rings, float firstRadius, float lastRadius);

    // Rewrite the vertex colours; false when the vertices cannot be locked.
    bool SetColor(D3DCOLOR color);
    bool SetAlpha(int32_t alpha); // clamped to 0..255
    // Ring by ring from the first colour to the last along the curve.
    bool SetColorGradient(const D3DXCOLOR& first, const D3DXCOLOR& last, EaseFunc ease);
    bool SetAlphaGradient(int32_t first, int32_t last, EaseFunc ease);

    // Draws every triangle, unlit (the vertices carry no normal).
    void Draw();

    // Breaks the mesh into one triangle particle per triangle on the layer,
    // flying out from the mesh's centre at about `speed` and fading; the
    // matrices (null: none) place the positions and texture coordinates.
    // False when the buffers cannot be locked.
    bool Shatter(const char* textureName, double lifetime, float speed, int32_t layer, const D3DXMATRIX* world,
                 const D3DXMATRIX* textureMatrix);

    std::unique_ptr<CMeshBuffer> m_mesh;
    uint32_t m_segments = 0;
    uint32_t m_rings = 0;
    D3DCOLOR m_color = 0xFFFFFFFF; // the first ring's, as last set

private:
    // Calls write(vertex, ring, segment) for every vertex under one lock.
    template <typename Write>
    bool WriteVertices(Write write);
};

template <typename Write>
bool C3DModel::WriteVertices(Write write)
{
    if (m_mesh == nullptr || m_mesh->m_vertices.m_interface == nullptr)
        return false;
    void* data = nullptr;
    if (FAILED(m_mesh->m_vertices.m_interface->Lock(0, 0, &data, D3DLOCK_NOSYSLOCK)))
        return false;
    auto* vertex = static_cast<ModelVertex*>(data);
    for (uint32_t i = 0; i <= m_rings; ++i)
        for (uint32_t j = 0; j <= m_segments; ++j)
            write(*vertex++, i, j);
    m_mesh->m_vertices.m_interface->Unlock();
    return true;
}
