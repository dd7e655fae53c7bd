// Glyphs rendered white into a GDI+ 16-bit RGB555 bitmap become A4R4G4B4
// texels: white, with the glyph's coverage as alpha.
#pragma once

#include "platform/d3d9/D3D9.h"
#include "platform/gdiplus/GdiPlus.h"

// Alpha from bits 1..4 of the pixel's low byte (blue's top four bits);
// coverage 0 is a fully transparent texel.
constexpr WORD GlyphTexel(WORD rgb555)
{
    const WORD alpha = (rgb555 >> 1) & 0x0F;
    return alpha == 0 ? 0 : static_cast<WORD>((alpha << 12) | 0x0FFF);
}

// Writes the bitmap's pixels from (0, 0) into the rectangle of level 0 of
// the A4R4G4B4 texture. The bitmap must cover the rectangle's size.
HRESULT WriteGlyphTexels(IDirect3DTexture9* texture, const RECT& rect, Gdiplus::Bitmap& bitmap);
