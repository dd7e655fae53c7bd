/*
 * Turns three corners held relative to a moving position into screen vertices, and pads them to a
 * quad so that they fit the batcher's index pattern. Timing is left to CBillboard::Update.
 * BuildVertices then reads the current state for position, angle, colour and texture offset. The
 * corners, texture coordinates and colours start at zero and have to be filled in after
 * construction.
 */
#include "render/Triangle.h"

#include "render/Colors.h"
#include "render/EffectCamera.h"
#include "render/ParticleProjection.h"

CTriangle::CTriangle(const SPrimitiveDesc& description, double lifetime, int32_t layer, bool axisFlag,
                     const D3DXVECTOR3& rotationAxis)
    : CBillboard(description, lifetime, layer), m_corners{}, m_axisFlag(axisFlag), m_rotationAxis(rotationAxis)
{
}

bool CTriangle::Update(double step) { return CBillboard::Update(step); }

int CTriangle::BuildVertices(void* memory)
{
    const SPrimitiveDesc::BillboardWords& d = m_current.billboard;
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, d.position.x, d.position.y, d.position.z);
    // Row vectors take the matrices from left to right: turn about the triangle's own origin, move
    // to the position, then project.
    const D3DXMATRIX transform =
        AxisRotation(d.angle, m_axisFlag != 0, m_rotationAxis) * translation * g_EffectCamera->viewProjection;
    auto* vertices = static_cast<ParticleScreenVertex*>(memory);
    const DWORD alpha = d.color >> 24;
    for (int i = 0; i < 3; ++i) {
        D3DXVECTOR4 clip;
        D3DXVec3Transform(&clip, &m_corners[i], &transform);
        // One corner that fails drops the whole triangle. The vertices already written don't
        // count, and the next billboard overwrites them.
        if (!ProjectToScreen(clip, &vertices[i]))
            return 0;
        // The two alphas multiply as fractions of 255: 128 and 128 give 64. Red, green and blue
        // stay as they are.
        const D3DCOLOR color = ((m_colors[i] >> 24) * alpha / 255) << 24 | (m_colors[i] & 0xFFFFFF);
        vertices[i].diffuse = LayerColor(color, m_layer);
        vertices[i].specular = FogSpecular(clip.w);
        vertices[i].u = m_texcoords[i][0] + d.texture.u0;
        vertices[i].v = m_texcoords[i][1] + d.texture.v0;
    }
    // The indices 2, 1, 3 of the quad's second half now name two equal corners, so that half has
    // no area.
    vertices[3] = vertices[2];
    return 4;
}

bool CTriangle::Draw() { return DrawImmediate(D3DPT_TRIANGLELIST, 1); }
