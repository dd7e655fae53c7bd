/*
 * Renders shadows with two passes of one effect: the caster pass draws from the light into the
 * shadow texture, and the receiver pass multiplies its result into the scene. Both Begin methods
 * store the view and projection that SetShaderMatrices later combines with the device's world
 * matrix for every draw. The order is SaveRenderStates, caster pass, EndCasterPass, receiver pass,
 * EndPass, EndShadow. D3DX needs the effect begun before either pass starts, and EndShadow ends
 * it. The replaced viewport and surfaces are file-wide, so only one caster pass can be open at a
 * time, whichever renderer owns it.
 */
#include "render/field/ShadowMap.h"

#include "engine/files/DataPath.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DEffect.h"
#include "engine/gfx/D3DSurface.h"
#include "engine/gfx/D3DTexture.h"

namespace {

// The states the shadow passes change, in the order they are saved and
// written back.
constexpr D3DRENDERSTATETYPE kSavedStates[] = {
    D3DRS_FOGENABLE,        D3DRS_SPECULARENABLE,  D3DRS_LIGHTING, D3DRS_DITHERENABLE,
    D3DRS_ZENABLE,          D3DRS_ZWRITEENABLE,    D3DRS_ALPHATESTENABLE,
    D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,        D3DRS_DESTBLEND, D3DRS_CULLMODE};
constexpr size_t kSavedStateCount = sizeof(kSavedStates) / sizeof(kSavedStates[0]);

constexpr DWORD kEffectCreationFlags = 2048;
constexpr D3DCOLOR kClearToFar = 0x00FFFFFF;

// What a caster pass replaced, one set for every renderer.
D3DVIEWPORT9 s_savedViewport{};
// Both pointers own a reference while a caster pass is open. A non-null depth surface is the sign
// EndCasterPass goes by.
IDirect3DSurface9* s_savedTarget = nullptr;
IDirect3DSurface9* s_savedDepth = nullptr;

// The next colour format to try after a refusal; UNKNOWN ends the chain.
D3DFORMAT NextShadowFormat(D3DFORMAT format)
{
    // R16F leads to R32F and then to the end; A16B16G16R16F goes through A32B32G32R32F and G32R32F
    // to R32F first. A format outside the list starts over at R16F, so every start reaches the
    // end.
    switch (format) {
    case D3DFMT_G16R16F:
    case D3DFMT_A32B32G32R32F: return D3DFMT_G32R32F;
    case D3DFMT_A16B16G16R16F: return D3DFMT_A32B32G32R32F;
    case D3DFMT_R16F:
    case D3DFMT_G32R32F: return D3DFMT_R32F;
    case D3DFMT_R32F: return D3DFMT_UNKNOWN;
    default: return D3DFMT_R16F;
    }
}

// Asks whether the adapter, in its current display format, can render into a texture of this
// format. The caller has checked that the application and its Direct3D object exist.
HRESULT CheckShadowFormat(D3DFORMAT format)
{
    const D3DApplication& application = *g_D3DApplication;
    D3DDISPLAYMODE display{};
    application.m_direct3d->GetAdapterDisplayMode(application.m_adapter, &display);
    return application.m_direct3d->CheckDeviceFormat(application.m_adapter, application.m_deviceType, display.Format,
                                                     D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, format);
}

// Shared by both passes, which differ in depth writing and blend factors. Everything changed here
// is in kSavedStates; a state added here has to be added there, or EndShadow will not restore it.
void SetStates(IDirect3DDevice9* device, bool depthWrite, DWORD sourceBlend, DWORD destinationBlend)
{
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_DITHERENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, depthWrite ? TRUE : FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, sourceBlend);
    device->SetRenderState(D3DRS_DESTBLEND, destinationBlend);
}

void ReleaseSaved(IDirect3DSurface9** surface)
{
    if (*surface != nullptr)
        (*surface)->Release();
    *surface = nullptr;
}

} // namespace

ShadowMapRenderer::ShadowMapRenderer()
{
    // Identity keeps the matrix products defined until real matrices are stored.
    D3DXMatrixIdentity(&m_lightProjection);
    D3DXMatrixIdentity(&m_lightView);
    D3DXMatrixIdentity(&m_view);
    D3DXMatrixIdentity(&m_projection);
    D3DXMatrixIdentity(&m_viewProjection);
}

ShadowMapRenderer::~ShadowMapRenderer()
{
    if (m_shadowTexture != nullptr)
        m_shadowTexture->Release();
    if (m_shadowDepth != nullptr)
        m_shadowDepth->Release();
    if (m_effect != nullptr)
        m_effect->Release();
}

HRESULT ShadowMapRenderer::LoadShader(const char* path)
{
    // The old effect goes first, so a path that cannot be found leaves none, and the pass methods
    // then return E_FAIL.
    if (m_effect != nullptr)
        m_effect->Release();
    m_effect = nullptr;
    if (path == nullptr)
        path = MakeDataPath(kAssetShader, "ShadowMap");
    if (path == nullptr)
        return E_FAIL;
    return D3D_LoadEffect(&m_effect, path, kEffectCreationFlags, nullptr);
}

HRESULT ShadowMapRenderer::CreateTargets(UINT width, UINT height, D3DFORMAT colourFormat, D3DFORMAT depthFormat)
{
    if (g_D3DApplication == nullptr || g_D3DApplication->m_direct3d == nullptr)
        return E_FAIL;
    HRESULT result;
    // Steps through the chain until the device accepts a format. When the chain runs out, the last
    // refusal is returned and the existing targets stay as they were.
    while (FAILED(result = CheckShadowFormat(colourFormat))) {
        colourFormat = NextShadowFormat(colourFormat);
        if (colourFormat == D3DFMT_UNKNOWN)
            return result;
    }
    if (m_shadowTexture != nullptr)
        m_shadowTexture->Release();
    m_shadowTexture = nullptr;
    result = D3D_CreateTexture(&m_shadowTexture, width, height, D3DUSAGE_RENDERTARGET, colourFormat, D3DPOOL_DEFAULT);
    if (FAILED(result))
        return result;
    m_shadowTexture->m_name = "SHADOWMAP";
    if (m_shadowDepth != nullptr)
        m_shadowDepth->Release();
    m_shadowDepth = nullptr;
    // Given the same size as the colour texture, because Direct3D 9 needs a depth surface at least
    // as large as the render target. If this fails, the new colour texture stays with the renderer
    // until it is replaced or the renderer is destroyed.
    result = D3D_CreateDepthStencilSurface(width, height, depthFormat, D3DMULTISAMPLE_NONE, 0, FALSE, &m_shadowDepth,
                                           nullptr);
    if (SUCCEEDED(result))
        m_shadowDepth->m_name = "SHADOWDEPTH";
    return result;
}

void ShadowMapRenderer::SetLight(const D3DLIGHT9& light) { m_light = light; }

void ShadowMapRenderer::SetBounds(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum)
{
    m_boundsMin = minimum;
    m_boundsMax = maximum;
}

void ShadowMapRenderer::SaveRenderStates()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    // The full size also marks the values as valid, which EndShadow checks before writing them
    // back.
    m_savedStates.resize(kSavedStateCount);
    for (size_t i = 0; i < kSavedStateCount; ++i)
        device->GetRenderState(kSavedStates[i], &m_savedStates[i]);
}

// Run for every draw, since the world matrix may change between meshes. Casters ask for mWVP
// alone; receivers ask for mLVP to find their place in the shadow texture, and get mWV, with the
// projection already set as mP by BeginReceiverPass.
HRESULT ShadowMapRenderer::SetShaderMatrices(bool lightMatrix, bool worldViewProjection)
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    ID3DXEffect* effect = m_effect->m_effect;
    D3DXMATRIX world;
    device->GetTransform(D3DTS_WORLD, &world);
    D3DXMATRIX product;
    if (lightMatrix) {
        // Direct3D multiplies row vectors from the left, so the transform applied first, world,
        // stands first.
        product = world * m_lightView * m_lightProjection;
        effect->SetMatrix("mLVP", &product);
    }
    if (worldViewProjection) {
        product = world * m_viewProjection;
        effect->SetMatrix("mWVP", &product);
    } else {
        product = world * m_view;
        effect->SetMatrix("mWV", &product);
    }
    DWORD transformFlags = D3DTTFF_DISABLE;
    device->GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, &transformFlags);
    D3DXMATRIX texture;
    // A stored texture matrix counts only while stage 0 has texture transforms enabled; otherwise
    // identity leaves the coordinates as they are.
    if (transformFlags == D3DTTFF_DISABLE || FAILED(device->GetTransform(D3DTS_TEXTURE0, &texture)))
        D3DXMatrixIdentity(&texture);
    return effect->SetMatrix("mTex0", &texture);
}

HRESULT ShadowMapRenderer::BeginCasterPass()
{
    if (m_shadowTexture == nullptr || m_effect == nullptr)
        return E_FAIL;
    // Closes a caster pass that is still open, since the calls below would overwrite its saved
    // surfaces and lose their references. With none open it does nothing, and its E_FAIL is
    // ignored.
    EndCasterPass();
    IDirect3DDevice9* device = D3D_CurrentDevice();
    device->GetViewport(&s_savedViewport);
    HRESULT result = device->GetRenderTarget(0, &s_savedTarget);
    if (SUCCEEDED(result))
        result = device->GetDepthStencilSurface(&s_savedDepth);
    // Also reached when the device has no depth surface bound. Dropping both references leaves no
    // pass marked as open.
    if (FAILED(result)) {
        ReleaseSaved(&s_savedTarget);
        ReleaseSaved(&s_savedDepth);
        return result;
    }
    IDirect3DSurface9* level = nullptr;
    if (SUCCEEDED(m_shadowTexture->m_texture->GetSurfaceLevel(0, &level))) {
        device->SetRenderTarget(0, level);
        // The device holds its own reference to the bound surface, so this one can go at once.
        level->Release();
    }
    device->SetDepthStencilSurface(m_shadowDepth != nullptr ? m_shadowDepth->m_surface : nullptr);
    const D3DVIEWPORT9 whole{0, 0, static_cast<DWORD>(m_shadowTexture->m_width),
                             static_cast<DWORD>(m_shadowTexture->m_height), 0.0f, 1.0f};
    // Set after the target, because SetRenderTarget resets the viewport.
    g_D3DApplication->SetViewport(&whole);
    // Colour channels of 1.0 match the cleared depth of 1.0, so texels no caster covers read as
    // farthest away.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearToFar, 1.0f, 0);
    SetStates(device, true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);

    ID3DXEffect* effect = m_effect->m_effect;
    m_projection = m_lightProjection;
    effect->SetMatrix("mP", &m_lightProjection);
    m_view = m_lightView;
    // During this pass the light takes the camera's place, so SetShaderMatrices builds mWVP from
    // the light's view and projection.
    m_viewProjection = m_lightView * m_lightProjection;
    return effect->BeginPass(0);
}

// Only loads the shader parameters for one mesh; the caller issues the draw afterwards. A null
// texture is allowed.
HRESULT ShadowMapRenderer::DrawCaster(D3DTexture* texture)
{
    if (m_effect == nullptr)
        return E_FAIL;
    ID3DXEffect* effect = m_effect->m_effect;
    effect->SetTexture("SceneTex", texture != nullptr ? texture->m_texture : nullptr);
    SetShaderMatrices(false, true);
    // Values set between BeginPass and EndPass reach the device only through CommitChanges, so a
    // draw without it would use the previous mesh's values.
    return effect->CommitChanges();
}

HRESULT ShadowMapRenderer::EndCasterPass()
{
    // No saved depth surface means no open pass, so there is nothing to restore or end.
    if (s_savedDepth == nullptr)
        return E_FAIL;
    IDirect3DDevice9* device = D3D_CurrentDevice();
    device->SetRenderTarget(0, s_savedTarget);
    device->SetDepthStencilSurface(s_savedDepth);
    // Comes after SetRenderTarget, which would otherwise replace the saved viewport with the full
    // surface.
    g_D3DApplication->SetViewport(&s_savedViewport);
    ReleaseSaved(&s_savedTarget);
    ReleaseSaved(&s_savedDepth);
    return m_effect != nullptr ? m_effect->m_effect->EndPass() : E_FAIL;
}

// Call it after EndCasterPass, so that drawing goes to the scene's target and not into the shadow
// texture it reads. The camera's view and projection are taken from the device here and must
// already be set.
HRESULT ShadowMapRenderer::BeginReceiverPass()
{
    if (m_shadowTexture == nullptr || m_effect == nullptr)
        return E_FAIL;
    IDirect3DDevice9* device = D3D_CurrentDevice();
    // ZERO and SRCCOLOR multiply the pixel already there by the shader's output, so white changes
    // nothing and darker values shade. Depth writes are off because this pass only shades surfaces
    // again.
    SetStates(device, false, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR);
    ID3DXEffect* effect = m_effect->m_effect;
    effect->SetTexture("ShadowTex", m_shadowTexture->m_texture);
    effect->SetFloat("TexSize", static_cast<float>(m_shadowTexture->m_width));
    device->GetTransform(D3DTS_VIEW, &m_view);
    const D3DXMATRIX lightViewProjection = m_lightView * m_lightProjection;
    // Holds no world matrix yet; DrawReceiver replaces it with the full product for its mesh.
    effect->SetMatrix("mLVP", &lightViewProjection);
    device->GetTransform(D3DTS_PROJECTION, &m_projection);
    effect->SetMatrix("mP", &m_projection);
    m_viewProjection = m_view * m_projection;
    effect->SetFloat("Bias", bias);
    return effect->BeginPass(1);
}

HRESULT ShadowMapRenderer::DrawReceiver(D3DTexture* texture, float alpha)
{
    if (m_effect == nullptr)
        return E_FAIL;
    ID3DXEffect* effect = m_effect->m_effect;
    effect->SetTexture("SceneTex", texture != nullptr ? texture->m_texture : nullptr);
    SetShaderMatrices(true, false);
    // Fading a mesh fades its shading too: darkness 1 with alpha 0.25 gives 0.75, and alpha 0
    // gives 1.0 whatever the darkness.
    effect->SetFloat("LightAmbient", 1.0f - darkness * alpha);
    return effect->CommitChanges();
}

// Ends the receiver pass; a caster pass is ended by EndCasterPass, which also restores the target.
HRESULT ShadowMapRenderer::EndPass() { return m_effect != nullptr ? m_effect->m_effect->EndPass() : E_FAIL; }

HRESULT ShadowMapRenderer::EndShadow()
{
    // Writes states back only if SaveRenderStates ran since the last call. The list is emptied
    // afterwards, so a second call cannot restore stale values.
    if (m_savedStates.size() == kSavedStateCount) {
        IDirect3DDevice9* device = D3D_CurrentDevice();
        for (size_t i = 0; i < kSavedStateCount; ++i)
            device->SetRenderState(kSavedStates[i], m_savedStates[i]);
    }
    m_savedStates.clear();
    return m_effect != nullptr ? m_effect->End() : E_FAIL;
}
