// The light-space perspective fit: the light looks along its direction with
// the part of the view perpendicular to it as up, and a warp along that up
// axis, chosen from the angle between view and light, spends the map's
// resolution near the camera.
#include <cfloat>
#include <cmath>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DEffect.h"
#include "render/field/ShadowMap.h"

namespace {

// The near distance of the warp's frustum, in scene units.
constexpr double kWarpNear = 10.0;
// Below this sine of the angle between view and light the two directions are
// parallel within the rounding of their normalisation.
constexpr double kParallelSine = 1e-3;

struct Box {
    D3DXVECTOR3 minimum{FLT_MAX, FLT_MAX, FLT_MAX};
    D3DXVECTOR3 maximum{-FLT_MAX, -FLT_MAX, -FLT_MAX};

    void Add(const D3DXVECTOR3& p)
    {
        D3DXVec3Minimize(&minimum, &minimum, &p);
        D3DXVec3Maximize(&maximum, &maximum, &p);
    }
};

Box TransformedBox(const std::vector<D3DXVECTOR3>& points, const D3DXMATRIX& transform)
{
    Box box;
    for (const D3DXVECTOR3& point : points) {
        D3DXVECTOR3 moved;
        D3DXVec3TransformCoord(&moved, &point, &transform);
        box.Add(moved);
    }
    return box;
}

bool IsFinite(const D3DXMATRIX& m)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (!std::isfinite(m.m[row][column]))
                return false;
        }
    }
    return true;
}

} // namespace

HRESULT FitShadowMap(ShadowMapRenderer* renderer)
{
    if (renderer == nullptr || renderer->m_effect == nullptr || g_D3DApplication == nullptr ||
        g_D3DApplication->m_device == nullptr)
        return E_FAIL;
    D3DApplication& application = *g_D3DApplication;
    const D3DXVECTOR3 eye(application.m_eye);
    D3DXVECTOR3 view = D3DXVECTOR3(application.m_target) - eye;
    D3DXVec3Normalize(&view, &view);
    D3DXVECTOR3 light(renderer->m_light.Direction);
    D3DXVec3Normalize(&light, &light);

    // The bounds only grow, so that the eye stays inside in later frames.
    D3DXVec3Minimize(&renderer->m_boundsMin, &renderer->m_boundsMin, &eye);
    D3DXVec3Maximize(&renderer->m_boundsMax, &renderer->m_boundsMax, &eye);

    D3DXMATRIX cameraView, cameraProjection;
    application.GetTransform(D3DTS_VIEW, &cameraView);
    application.GetTransform(D3DTS_PROJECTION, &cameraProjection);
    ShadowFitLists& lists = renderer->m_fitLists;
    BuildFocusBody(cameraView * cameraProjection, renderer->m_boundsMin, renderer->m_boundsMax, light, lists);
    const double cosGamma = D3DXVec3Dot(&view, &light);
    const double sinGamma = std::sqrt(std::fmax(0.0, 1.0 - cosGamma * cosGamma));
    // Nothing to fit, or a light along the view: the warp's distances run
    // to infinity.
    if (lists.points.empty() || !(sinGamma >= kParallelSine))
        return E_FAIL;

    D3DXVECTOR3 side, up;
    D3DXVec3Cross(&side, &light, &view);
    D3DXVec3Cross(&up, &side, &light);
    D3DXVec3Normalize(&up, &up);
    D3DXMATRIX lightView;
    D3DXVECTOR3 at = eye + light;
    D3DXMatrixLookAtLH(&lightView, &eye, &at, &up);
    const Box lightBox = TransformedBox(lists.points, lightView);
    const double depth = std::fabs(lightBox.maximum.y - lightBox.minimum.y);

    const double nearOfView = kWarpNear / sinGamma;
    const double nearZ = (nearOfView + std::sqrt(nearOfView * (nearOfView + depth * sinGamma))) / sinGamma;
    const double farZ = nearZ + depth;
    const D3DXVECTOR3 warpEye = eye + up * static_cast<float>(kWarpNear - nearZ);
    at = warpEye + light;
    D3DXMatrixLookAtLH(&lightView, &warpEye, &at, &up);

    D3DXMATRIX warp;
    D3DXMatrixIdentity(&warp);
    warp._22 = static_cast<float>((farZ + nearZ) / (farZ - nearZ));
    warp._24 = 1.0f;
    warp._42 = static_cast<float>(-2.0 * farZ * nearZ / (farZ - nearZ));
    warp._44 = 0.0f;
    const Box warpedBox = TransformedBox(lists.points, lightView * warp);
    D3DXMATRIX orthographic;
    D3DXMatrixOrthoOffCenterLH(&orthographic, warpedBox.minimum.x, warpedBox.maximum.x, warpedBox.minimum.y,
                               warpedBox.maximum.y, warpedBox.minimum.z, warpedBox.maximum.z);
    const D3DXMATRIX lightProjection = warp * orthographic;
    if (!IsFinite(lightView) || !IsFinite(lightProjection))
        return E_FAIL;

    renderer->m_lightView = lightView;
    renderer->m_lightProjection = lightProjection;
    renderer->SaveRenderStates();
    ID3DXEffect* effect = renderer->m_effect->m_effect;
    effect->SetTechnique(effect->GetTechniqueByName("RenderShadowScene"));
    UINT passes = 0;
    return renderer->m_effect->Begin(&passes, 0);
}
