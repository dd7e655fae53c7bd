#include "render/EffectCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"

namespace {

EffectCamera g_effectCameraObject;

} // namespace

EffectCamera* g_EffectCamera = &g_effectCameraObject;

float GetScreenScale(const D3DXMATRIX* projection, const D3DVIEWPORT9* viewport)
{
    const D3DXMATRIX p = projection != nullptr ? *projection : D3DXMATRIX(g_D3DApplication->m_projection);
    const D3DVIEWPORT9& v = viewport != nullptr ? *viewport : g_D3DApplication->m_viewport;
    // The point (1, 1, 1 / P34) pushed through the projection. Without a
    // perspective term (P34 = 0) depth leaves the scale alone and the point
    // (1, 1, 0) is taken instead.
    const bool perspective = p._34 != 0.0f;
    const float x = p._11 + p._21 + (perspective ? p._31 / p._34 : 0.0f) + p._41;
    const float w = p._14 + p._24 + (perspective ? 1.0f : 0.0f) + p._44;
    const float scale = v.Width * 0.5f * x / w;
    // A projection that maps the point nowhere (not yet set, degenerate or
    // overflowing) shows nothing rather than handing inf or NaN on.
    return std::isfinite(scale) ? scale : 0.0f;
}

bool EffectCamera::Begin()
{
    fog.Capture();
    const D3DVIEWPORT9& viewport = g_D3DApplication->m_viewport;
    halfWidth = viewport.Width * 0.5f;
    halfHeight = viewport.Height * 0.5f;
    offsetX = viewport.X / halfWidth + 1.0f;
    offsetY = viewport.Y / halfHeight + 1.0f;
    Update();
    valid = 1;
    passFlag = 0;
    return true;
}

bool EffectCamera::End()
{
    if (!valid)
        return false;
    valid = 0;
    passFlag = 0;
    return true;
}

void EffectCamera::Update()
{
    const D3DApplication& app = *g_D3DApplication;
    forward = D3DXVECTOR3(app.m_target) - D3DXVECTOR3(app.m_eye);
    distance = D3DXVec3Length(&forward);
    // An eye on its target (or a look-at beyond float range) has no
    // direction: the camera looks along +z.
    if (!(distance > 0.0f) || !std::isfinite(distance)) {
        forward = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
        distance = 0.0f;
    }
    yaw = std::atan2(forward.x, forward.z);
    pitch = distance > 0.0f ? std::asin(std::clamp(-forward.y / distance, -1.0f, 1.0f)) : 0.0f;
    roll = 0.0f;
    if (distance > 0.0f)
        forward /= distance;
    const D3DVECTOR& up = app.m_up;
    side = D3DXVECTOR3(up.y * forward.z - up.z * forward.y, up.z * forward.x - up.x * forward.z,
                       up.x * forward.y - up.y * forward.x);
    screenScale = GetScreenScale(nullptr, nullptr);
    viewProjection = D3DXMATRIX(app.m_view) * D3DXMATRIX(app.m_projection);
}

void EffectCamera::ReleaseTextures()
{
    while (texture != nullptr && texture->Release() > 0) {
    }
    texture = nullptr;
}
