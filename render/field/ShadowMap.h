// The shadow map of the field scene: a floating-point target drawn from
// light 0, a caster pass into it and a receiver pass that darkens what lies
// in shadow, with the light projection fitted to the view each frame.
#pragma once

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/D3DX9Math.h"

class D3DTexture;

class ShadowMapRenderer {
public:
    ShadowMapRenderer();
    ~ShadowMapRenderer();
    ShadowMapRenderer(const ShadowMapRenderer&) = delete;
    ShadowMapRenderer& operator=(const ShadowMapRenderer&) = delete;

    // Null loads the shader "ShadowMap".
    HRESULT LoadShader(const char* path);
    HRESULT CreateTargets(UINT width, UINT height, D3DFORMAT colourFormat, D3DFORMAT depthFormat);
    void SetLight(const D3DLIGHT9& light);
    void SetBounds(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum);
    HRESULT BeginCasterPass();
    HRESULT DrawCaster(D3DTexture* texture);
    HRESULT EndCasterPass();
    HRESULT BeginReceiverPass();
    HRESULT DrawReceiver(D3DTexture* texture, float alpha);
    HRESULT EndPass();
    HRESULT EndShadow();

    float darkness = 0.7f;
    float bias = 0.01f;
};

// Fits the light's view and projection to what the camera sees.
HRESULT FitShadowMap(ShadowMapRenderer* renderer);
