// The shadow map of the field scene: a floating-point target drawn from
// light 0, a caster pass into it and a receiver pass that darkens what lies
// in shadow, with the light projection fitted to the view each frame.
//
// One frame: SetLight; the opaque scene; FitShadowMap (a failure means no
// usable light projection this frame: skip the rest); BeginCasterPass,
// DrawCaster per caster subset, EndCasterPass; BeginReceiverPass,
// DrawReceiver per receiver subset, EndPass; EndShadow.
#pragma once

#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "render/field/ShadowFit.h"

class D3DTexture;
class D3DSurface;
class D3DEffect;

class ShadowMapRenderer {
public:
    ShadowMapRenderer();
    ~ShadowMapRenderer();
    ShadowMapRenderer(const ShadowMapRenderer&) = delete;
    ShadowMapRenderer& operator=(const ShadowMapRenderer&) = delete;

    // Null loads the shader "ShadowMap".
    HRESULT LoadShader(const char* path);
    // The colour format falls back while the device refuses it as a
    // render-target texture; R16F ends at R32F, and R32F refused is the error.
    HRESULT CreateTargets(UINT width, UINT height, D3DFORMAT colourFormat, D3DFORMAT depthFormat);
    void SetLight(const D3DLIGHT9& light);
    void SetBounds(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum);
    // Saves render target 0, the depth surface and the viewport (ending an
    // unfinished caster pass first) and draws into the shadow map.
    HRESULT BeginCasterPass();
    HRESULT DrawCaster(D3DTexture* texture);
    // E_FAIL, changing nothing, when no caster pass saved the targets.
    HRESULT EndCasterPass();
    HRESULT BeginReceiverPass();
    // alpha: the receiver's opacity; full opacity darkens by `darkness`.
    HRESULT DrawReceiver(D3DTexture* texture, float alpha);
    HRESULT EndPass();
    // Writes back the states FitShadowMap saved and ends the effect.
    HRESULT EndShadow();
    // Reads the states the shadow passes change into m_savedStates.
    void SaveRenderStates();

    float darkness = 0.7f;
    float bias = 0.01f;

    D3DTexture* m_shadowTexture = nullptr;
    D3DSurface* m_shadowDepth = nullptr;
    D3DEffect* m_effect = nullptr;
    D3DLIGHT9 m_light{};
    D3DXVECTOR3 m_boundsMin{0, 0, 0};
    D3DXVECTOR3 m_boundsMax{0, 0, 0};
    D3DXMATRIX m_lightProjection;
    D3DXMATRIX m_lightView;
    D3DXMATRIX m_view;
    D3DXMATRIX m_projection;
    D3DXMATRIX m_viewProjection;
    // Filled by FitShadowMap, written back and emptied by EndShadow.
    std::vector<DWORD> m_savedStates;
    // The fit's lists, kept so that steady frames allocate nothing.
    ShadowFitLists m_fitLists;

private:
    HRESULT SetShaderMatrices(bool lightMatrix, bool worldViewProjection);
};

// Fits the light's view and projection to what the camera sees, saves the
// render states EndShadow restores and begins the effect. A failure leaves
// the matrices, states and effect alone: an empty focus body or a light
// along the view gives no finite projection, and the frame is drawn
// without shadows.
HRESULT FitShadowMap(ShadowMapRenderer* renderer);
