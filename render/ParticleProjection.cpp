/*
 * Turns clip-space points, fog distances, layer colours and axes into what the particle vertex
 * builders write. Projection and fog read g_EffectCamera, which must point at a camera before
 * either is called. The two public rotations share SpinThenTurn and differ in the starting vector,
 * y or z.
 */
#include "render/ParticleProjection.h"

#include "render/Colors.h"
#include "render/EffectCamera.h"
#include "render/Geometry.h"

bool ProjectToScreen(const D3DXVECTOR4& clip, ParticleScreenVertex* out)
{
    if (clip.z < 0.0f)
        return false;
    const EffectCamera& camera = *g_EffectCamera;
    const float rhw = 1.0f / clip.w;
    out->x = camera.halfWidth * (clip.x * rhw + camera.offsetX);
    // Screen y grows downwards, hence the subtraction: with offsetY 1 and halfHeight 300, a y/w of
    // 1 lands on row 0 and -1 on row 600.
    out->y = (camera.offsetY - clip.y * rhw) * camera.halfHeight;
    out->z = clip.z * rhw;
    out->rhw = rhw;
    return true;
}

D3DCOLOR FogSpecular(float w)
{
    const FogState& fog = g_EffectCamera->fog;
    return fog.on ? fog.CalcFogAlpha(0, w) : 0;
}

D3DCOLOR LayerColor(D3DCOLOR color, int32_t layer)
{
    return layer == 3 ? PremultiplyAlpha(color) : color;
}

namespace {

// A spin of `angle` about the unit vector `from`, then the turn of `from`
// onto `axis`.
D3DXMATRIX SpinThenTurn(const D3DXVECTOR3& from, float angle, const D3DXVECTOR3& axis)
{
    D3DXVECTOR3 turnAxis;
    float turnAngle = 0.0f;
    RotationBetween(&turnAxis, &turnAngle, &from, &axis);
    D3DXMATRIX rotation;
    D3DXMatrixRotationAxis(&rotation, &turnAxis, turnAngle);
    if (angle == 0.0f)
        return rotation;
    D3DXMATRIX spin;
    D3DXMatrixRotationAxis(&spin, &from, angle);
    // D3DX transforms row vectors, so the left matrix acts first: the spin must happen while the
    // shape still stands on `from`.
    return spin * rotation;
}

} // namespace

D3DXMATRIX AxisRotation(float angle, bool axisFlag, const D3DXVECTOR3& axis)
{
    if (!axisFlag) {
        D3DXMATRIX rotation;
        if (angle == 0.0f)
            return *D3DXMatrixIdentity(&rotation);
        return *D3DXMatrixRotationAxis(&rotation, &axis, angle);
    }
    return SpinThenTurn(D3DXVECTOR3(0.0f, 1.0f, 0.0f), angle, axis);
}

D3DXMATRIX AcrossAxisRotation(float angle, const D3DXVECTOR3& axis)
{
    return SpinThenTurn(D3DXVECTOR3(0.0f, 0.0f, 1.0f), angle, axis);
}
