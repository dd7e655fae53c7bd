/*
 * Builds the view and projection matrices and sends them through D3DApplication::SetTransform,
 * which keeps its own copy of each.
 */
#include "engine/gfx/D3DCamera.h"

#include "engine/gfx/D3DApplication.h"
#include "platform/d3dx9/D3DX9Math.h"

HRESULT D3D_SetLookAt(const D3DVECTOR* eye, const D3DVECTOR* target, const D3DVECTOR* up)
{
    D3DApplication* application = g_D3DApplication;
    if (application == nullptr || application->m_device == nullptr || eye == nullptr || target == nullptr ||
        up == nullptr)
        return E_FAIL;
    application->m_eye = *eye;
    application->m_target = *target;
    application->m_up = *up;
    const D3DXVECTOR3 eyeVector(*eye);
    const D3DXVECTOR3 targetVector(*target);
    const D3DXVECTOR3 upVector(*up);
    D3DXMATRIX view;
    // Eye and target must differ and up must not lie along the line between them, since the view
    // axes come from their differences and cross products.
    D3DXMatrixLookAtLH(&view, &eyeVector, &targetVector, &upVector);
    return application->SetTransform(D3DTS_VIEW, &view);
}

HRESULT D3D_SetPerspective(float fieldOfView, float aspect, float nearZ, float farZ)
{
    D3DApplication* application = g_D3DApplication;
    if (application == nullptr || application->m_device == nullptr)
        return E_FAIL;
    application->m_fieldOfView = fieldOfView;
    application->m_aspect = aspect;
    application->m_nearZ = nearZ;
    application->m_farZ = farZ;
    D3DXMATRIX projection;
    // With a field of view of pi/2 and an aspect of 4/3 the vertical scale is 1 and the horizontal
    // 0.75.
    D3DXMatrixPerspectiveFovLH(&projection, fieldOfView, aspect, nearZ, farZ);
    return application->SetTransform(D3DTS_PROJECTION, &projection);
}
