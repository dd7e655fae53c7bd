/*
 * Animates a textured quad that faces the screen and draws it in screen coordinates. Update
 * derives m_current from the tracks, the elapsed time and m_initial, which it leaves untouched, so
 * values do not drift from one update to the next. It ignores its step and only reads m_elapsed,
 * which has to be advanced elsewhere. DrawImmediate has BuildVertices project m_current into four
 * vertices and submits them at once.
 */
#include "render/Billboard.h"

#include <cmath>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"
#include "render/Colors.h"
#include "render/EffectCamera.h"
#include "render/ParticleProjection.h"

// The alpha byte is also kept as a fraction for the alpha track to start from: 0x80 becomes 128 /
// 255, about 0.5.
CBillboard::CBillboard(const SPrimitiveDesc& description, double lifetime, int32_t layer)
    : m_layer(layer),
      m_initial(description),
      m_lifetime(lifetime),
      m_initialAlpha((description.billboard.color >> 24) / 255.0f),
      m_current(description)
{
}

CBillboard::~CBillboard()
{
    if (m_texture != nullptr)
        m_texture->Release();
}

bool CBillboard::Update(double)
{
    // Returning here first also means the tracks are never evaluated with a lifetime of zero.
    if (m_elapsed >= m_lifetime)
        return false;
    SPrimitiveDesc::BillboardWords& current = m_current.billboard;
    const SPrimitiveDesc::BillboardWords& initial = m_initial.billboard;
    m_positionTrack.Evaluate(&current.position.x, &initial.position.x, m_elapsed, m_lifetime);
    m_sizeTrack.Evaluate(&current.halfWidth, &initial.halfWidth, m_elapsed, m_lifetime);
    m_pivotTrack.Evaluate(&current.pivotX, &initial.pivotX, m_elapsed, m_lifetime);
    m_angleTrack.Evaluate(&current.angle, &initial.angle, m_elapsed, m_lifetime);
    if (!m_colorTrack.Skipped()) {
        float start[4];
        UnpackColor(initial.color, start);
        float color[4] = {start[0], start[1], start[2], start[3]};
        m_colorTrack.Evaluate(color, start, m_elapsed, m_lifetime);
        current.color = ColorToARGB(D3DXCOLOR(color[0], color[1], color[2], color[3]));
    }
    // Must follow the colour track, which rewrites all four channels; in the other order its alpha
    // would replace this one.
    if (!m_alphaTrack.Skipped()) {
        float alpha = m_initialAlpha;
        m_alphaTrack.Evaluate(&alpha, &m_initialAlpha, m_elapsed, m_lifetime);
        current.color = (UnitToByte(alpha) << 24) | (current.color & 0xFFFFFF);
    }
    m_textureTrack.Evaluate(&current.texture.u0, &initial.texture.u0, m_elapsed, m_lifetime);
    return true;
}

int CBillboard::BuildVertices(void* memory)
{
    const SPrimitiveDesc::BillboardWords& d = m_current.billboard;
    const EffectCamera& camera = *g_EffectCamera;
    D3DXVECTOR4 clip;
    D3DXVec3Transform(&clip, &d.position, &camera.viewProjection);
    ParticleScreenVertex centre;
    if (!ProjectToScreen(clip, &centre))
        return 0;
    centre.diffuse = LayerColor(d.color, m_layer);
    centre.specular = FogSpecular(clip.w);

    const float hw = camera.screenScale * d.halfWidth * centre.rhw;
    const float hh = camera.screenScale * d.halfHeight * centre.rhw;
    // The pivot moves the quad without resizing it: hw 10 and pivotX 0.5 give left -15 and right
    // 5, still 20 wide. A pivotX of 1 puts the right edge on the position.
    const float left = -hw * (1.0f + d.pivotX);
    const float right = hw * (1.0f - d.pivotX);
    const float top = -hh * (1.0f + d.pivotY);
    const float bottom = hh * (1.0f - d.pivotY);
    struct Corner {
        float dx, dy, u, v;
    } corners[4] = {{left, top, d.texture.u0, d.texture.v0},
                    {right, top, d.texture.u1, d.texture.v0},
                    {left, bottom, d.texture.u0, d.texture.v1},
                    {right, bottom, d.texture.u1, d.texture.v1}};
    // The turn happens after projection, around the projected position, which is the middle of the
    // quad only when both pivots are 0.
    if (d.angle != 0.0f) {
        const float c = std::cos(d.angle);
        const float s = std::sin(d.angle);
        for (Corner& corner : corners)
            corner = {corner.dx * c - corner.dy * s, corner.dx * s + corner.dy * c, corner.u, corner.v};
    }
    auto* vertices = static_cast<ParticleScreenVertex*>(memory);
    for (int i = 0; i < 4; ++i) {
        // Depth, rhw, colour and fog come from the centre, so the whole quad lies at one depth.
        vertices[i] = centre;
        vertices[i].x += corners[i].dx;
        vertices[i].y += corners[i].dy;
        vertices[i].u = corners[i].u;
        vertices[i].v = corners[i].v;
    }
    return 4;
}

int CBillboard::GetFVF() const { return kParticleScreenFvf; }
int CBillboard::GetStride() const { return sizeof(ParticleScreenVertex); }

bool CBillboard::DrawImmediate(D3DPRIMITIVETYPE type, UINT primitiveCount)
{
    ParticleScreenVertex vertices[kParticleMaxVertices];
    if (BuildVertices(vertices) == 0)
        return false;
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return false;
    device->SetFVF(GetFVF());
    D3D_SetTexture(g_D3DApplication, 0, m_texture);
    device->DrawPrimitiveUP(type, primitiveCount, vertices, GetStride());
    return true;
}

// The corners are built as top left, top right, bottom left, bottom right, which as a strip makes
// two triangles.
bool CBillboard::Draw() { return DrawImmediate(D3DPT_TRIANGLESTRIP, 2); }
