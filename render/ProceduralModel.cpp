/*
 * Generates indexed grids and bends them into spheres and cylinders. CreateGrid makes the buffers
 * and writes the indices, but no vertices; the shape methods call it first and then fill the
 * vertices through WriteVertices. That walk goes ring by ring, segments innermost, which is the
 * numbering the indices rely on.
 */
#include "render/ProceduralModel.h"

#include <cmath>

#include "render/StateGuards.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
// Every vertex of a grid must be reachable by a 16-bit index.
constexpr uint64_t kMaxGridVertices = 65536;

// Segment j's angle around the y axis.
float Around(uint32_t j, uint32_t segments)
{
    // Starts a quarter turn back, at negative z for a positive radius. Segment `segments` lands
    // where segment 0 did, so the seam has two vertices per ring and u can reach 1 there.
    return kTwoPi * j / segments - kHalfPi;
}

} // namespace

bool C3DModel::CreateGrid(uint32_t segments, uint32_t rings)
{
    // Computed in 64 bits so that huge counts cannot wrap past the test. 255 x 255 gives 65536
    // vertices and passes, with 65535 as its highest index; 256 x 255 gives 65792 and is refused.
    if (segments == 0 || rings == 0 || uint64_t{segments + 1ull} * (rings + 1ull) > kMaxGridVertices)
        return false;
    const uint32_t vertexCount = (segments + 1) * (rings + 1);
    const uint32_t indexCount = segments * rings * 6;
    auto mesh = std::make_unique<CMeshBuffer>();
    if (!mesh->m_vertices.Resize(vertexCount, false) || !mesh->m_indices.Resize(indexCount, false))
        return false;
    void* data = nullptr;
    if (FAILED(mesh->m_indices.m_interface->Lock(0, 0, &data, D3DLOCK_NOSYSLOCK)))
        return false;
    auto* index = static_cast<uint16_t*>(data);
    for (uint32_t i = 0; i < rings; ++i) {
        for (uint32_t j = 0; j < segments; ++j) {
            // c is the quad's corner on ring i and d the one on the next ring. With 4 segments, i
            // = 1 and j = 2 give c = 7 and d = 12, so the triangles are 7, 8, 12 and 8, 13, 12.
            const auto c = static_cast<uint16_t>(i * (segments + 1) + j);
            const auto d = static_cast<uint16_t>((i + 1) * (segments + 1) + j);
            const uint16_t quad[6] = {c, static_cast<uint16_t>(c + 1), d, static_cast<uint16_t>(c + 1),
                                      static_cast<uint16_t>(d + 1), d};
            for (uint16_t value : quad)
                *index++ = value;
        }
    }
    mesh->m_indices.m_interface->Unlock();
    // Replaced only after every step that can fail, so the old mesh stays paired with its own
    // segment and ring counts.
    m_mesh = std::move(mesh);
    m_segments = segments;
    m_rings = rings;
    return true;
}

bool C3DModel::CreateSphere(uint32_t segments, uint32_t rings, float firstAngle, float lastAngle)
{
    if (!CreateGrid(segments, rings))
        return false;
    return WriteVertices([&](ModelVertex& v, uint32_t i, uint32_t j) {
        // The quarter turn puts angle 0 at y = 1 and pi at y = -1. Between them cos(a) is
        // negative, which moves the seam to positive z.
        const float a = firstAngle + (lastAngle - firstAngle) * i / rings + kHalfPi;
        const float b = Around(j, segments);
        v = {std::cos(b) * std::cos(a), std::sin(a), std::sin(b) * std::cos(a), m_color,
             static_cast<float>(j) / segments, static_cast<float>(i) / rings};
    });
}

bool C3DModel::CreateCylinder(uint32_t segments, uint32_t rings, float firstRadius, float lastRadius)
{
    if (!CreateGrid(segments, rings))
        return false;
    return WriteVertices([&](ModelVertex& v, uint32_t i, uint32_t j) {
        const float s = static_cast<float>(i) / rings;
        const float r = firstRadius + (lastRadius - firstRadius) * s;
        const float b = Around(j, segments);
        v = {std::cos(b) * r, 1.0f - s, std::sin(b) * r, m_color, static_cast<float>(j) / segments, s};
    });
}

void C3DModel::Draw()
{
    if (m_mesh == nullptr)
        return;
    const UINT triangles = m_mesh->m_indices.m_count / 3;
    if (m_mesh->m_vertices.m_format & D3DFVF_NORMAL) {
        m_mesh->Draw(triangles, 0);
        return;
    }
    // Covers just the draw below: the guard puts the previous lighting state back on leaving the
    // method.
    RenderStateGuard lighting(D3DRS_LIGHTING, FALSE);
    m_mesh->Draw(triangles, 0);
}
