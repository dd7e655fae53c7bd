/*
 * Sets the Direct3D 9 blend, depth and sampler states the toolkit draws with, and passes its
 * pictures and text on to the texture and font classes. The states go to the current device, the
 * sampler ones to stage 0, and stay until something else changes them. The setters call straight
 * through the device pointer, so a device must exist, which CanDrawGui tells.
 */
#include "engine/gui/GuiDrawing.h"

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DFont.h"
#include "engine/gfx/D3DTexture.h"

namespace {


} // namespace

bool CanDrawGui() { return D3D_CurrentDevice() != nullptr; }

void SetGuiPointFiltering()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
}

void SetGuiDrawStates()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    SetGuiTextureAddressing(D3DTADDRESS_CLAMP);
    SetGuiPointFiltering();
}

void SetGuiTextureAddressing(D3DTEXTUREADDRESS mode)
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, mode);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, mode);
}

void SetGuiAdditiveBlending(bool on)
{
    // Only the destination factor changes. The source factor stays at the source alpha set by
    // SetGuiDrawStates, so that call comes first, and passing false brings ordinary blending back.
    D3D_CurrentDevice()->SetRenderState(D3DRS_DESTBLEND, on ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
}

void DrawGuiPicture(D3DTexture* picture, const RECT& screen, const RECT& texels)
{
    // Only the screen rectangle is checked for being empty or inverted; a flipped texel rectangle
    // must pass.
    if (screen.right <= screen.left || screen.bottom <= screen.top)
        return;
    const float destination[4] = {static_cast<float>(screen.left), static_cast<float>(screen.top),
                                  static_cast<float>(screen.right), static_cast<float>(screen.bottom)};
    const float source[4] = {static_cast<float>(texels.left), static_cast<float>(texels.top),
                             static_cast<float>(texels.right), static_cast<float>(texels.bottom)};
    D3DTexture::DrawQuad(picture, destination, source, 0xFFFFFFFF);
}

void DrawGuiText(D3DFont* font, int x, int y, const char* text, const RECT* clip, DWORD color)
{
    // The font object may serve other callers, so its default colour is swapped just for this
    // call.
    const DWORD kept = font->m_defaultColor;
    font->m_defaultColor = color;
    font->Draw(x, y, text, clip, TRUE);
    font->m_defaultColor = kept;
}
