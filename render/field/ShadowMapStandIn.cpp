// Until the shadow map is built the renderer gets no shader for it, so the
// field draws without shadows; a renderer made by hand takes every pass call
// and draws nothing.
#include "render/field/ShadowMap.h"

#include "shell/core/NotBuilt.h"

ShadowMapRenderer::ShadowMapRenderer() = default;
ShadowMapRenderer::~ShadowMapRenderer() = default;

HRESULT ShadowMapRenderer::LoadShader(const char*)
{
    LogNotBuilt("ShadowMapRenderer");
    return E_NOTIMPL;
}

HRESULT ShadowMapRenderer::CreateTargets(UINT, UINT, D3DFORMAT, D3DFORMAT) { return E_NOTIMPL; }
void ShadowMapRenderer::SetLight(const D3DLIGHT9&) {}
void ShadowMapRenderer::SetBounds(const D3DXVECTOR3&, const D3DXVECTOR3&) {}
HRESULT ShadowMapRenderer::BeginCasterPass() { return S_OK; }
HRESULT ShadowMapRenderer::DrawCaster(D3DTexture*) { return S_OK; }
HRESULT ShadowMapRenderer::EndCasterPass() { return S_OK; }
HRESULT ShadowMapRenderer::BeginReceiverPass() { return S_OK; }
HRESULT ShadowMapRenderer::DrawReceiver(D3DTexture*, float) { return S_OK; }
HRESULT ShadowMapRenderer::EndPass() { return S_OK; }
HRESULT ShadowMapRenderer::EndShadow() { return S_OK; }

HRESULT FitShadowMap(ShadowMapRenderer*) { return E_NOTIMPL; }
