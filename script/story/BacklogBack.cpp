#include "script/story/BacklogBack.h"

#include <algorithm>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"
#include "script/story/Backlog.h"

namespace {

constexpr D3DCOLOR kHighlightColor = 0x000000a0;

// x * y / 255 rounded, as blending multiplies two eight-bit values.
DWORD Scale(DWORD x, DWORD y) { return (2 * x * y + 255) / 510; }

void DrawColorQuad(LONG left, LONG top, LONG right, LONG bottom, D3DCOLOR color)
{
    if (bottom <= top)
        return;
    const float dest[4] = {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                           static_cast<float>(bottom)};
    D3DTexture::DrawQuad(nullptr, dest, nullptr, color);
}

} // namespace

DWORD BacklogAlphaByte(double alpha) { return static_cast<DWORD>(std::clamp(alpha, 0.0, 255.0)); }

// Every pixel keeps 1 - a of what lies under it through the blend factor;
// the row adds its colour already scaled by its alpha. Drawing the row over
// the back instead blends a quarter of the screen twice, which a software
// rasteriser feels.
void DrawBacklogBack(const RECT& area, int highlight, double fade)
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return;
    const DWORD a = BacklogAlphaByte(fade * 128);
    const DWORD a2 = BacklogAlphaByte(fade * 192);
    const DWORD backAlpha = Scale(a, a);
    const DWORD rowAlpha = std::min<DWORD>(255, backAlpha + Scale(a2, a2));
    const D3DCOLOR rowColor = (rowAlpha << 24) | (Scale((kHighlightColor >> 16) & 0xff, a2) << 16) |
                              (Scale((kHighlightColor >> 8) & 0xff, a2) << 8) | Scale(kHighlightColor & 0xff, a2);
    const LONG rowHeight = std::max<LONG>((area.bottom - area.top) / kBacklogRows, 0);
    const LONG rowTop = area.top + highlight * rowHeight;
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVBLENDFACTOR);
    device->SetRenderState(D3DRS_BLENDFACTOR, a * 0x01010101u);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    DrawColorQuad(area.left, area.top, area.right, rowTop, backAlpha << 24);
    DrawColorQuad(area.left, rowTop, area.right, rowTop + rowHeight, rowColor);
    DrawColorQuad(area.left, rowTop + rowHeight, area.right, area.bottom, backAlpha << 24);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}
