/*
 * Sets the states of sampler and texture stage 0 and restores nothing, so drawing that needs
 * others must set its own afterwards.
 */
#include "shell/ScreenPictureStates.h"

#include "core/ScreenLayout.h"

void SetScreenPictureStates(IDirect3DDevice9* device)
{
    // The comparison is exact: 1.0 samples points, while 1.5 or 0.75 is filtered.
    const DWORD filter = g_ScreenScale == 1.0 ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    // Modulating multiplies: a white opaque vertex leaves the picture unchanged, and a vertex
    // alpha of 0.5 halves its opacity.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}
