// A bolt's ribbon as raw screen vertices, the baseline the bolt benchmarks
// draw against: one strip through the bolt's points, as many vertices as
// its ribbon, widened across the screen.
#pragma once

#include <vector>

#include "effects/Lightning.h"
#include "render/EffectCamera.h"
#include "render/ParticleProjection.h"

inline std::vector<ParticleScreenVertex> RawBoltStrip(const CEffectThunder& bolt, const EffectCamera& camera)
{
    std::vector<ParticleScreenVertex> strip;
    for (int p = 0; p <= bolt.m_segments; ++p) {
        D3DXVECTOR4 clip;
        D3DXVec3Transform(&clip, &bolt.m_points[p], &camera.viewProjection);
        ParticleScreenVertex vertex{};
        ProjectToScreen(clip, &vertex);
        vertex.diffuse = bolt.m_edgeColor;
        const float half = bolt.m_width * camera.screenScale * vertex.rhw;
        for (float side : {-1.0f, 1.0f}) {
            ParticleScreenVertex edge = vertex;
            edge.x += side * half;
            edge.u = side < 0.0f ? bolt.m_uEdge0 : bolt.m_uEdge1;
            edge.v = bolt.m_vStart + (bolt.m_vEnd - bolt.m_vStart) * static_cast<float>(p);
            strip.push_back(edge);
        }
    }
    return strip;
}
