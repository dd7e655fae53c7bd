/*
 * Copies a rendered glyph into a rectangle of a texture, converting each pixel with GlyphTexel; a
 * pixel of 0x0010 shifts to alpha 8 and gives 0x8FFF.
 */
#include "engine/gfx/GlyphPixels.h"

HRESULT WriteGlyphTexels(IDirect3DTexture9* texture, const RECT& rect, Gdiplus::Bitmap& bitmap)
{
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    if (texture == nullptr || width <= 0 || height <= 0 || static_cast<UINT>(width) > bitmap.GetWidth() ||
        static_cast<UINT>(height) > bitmap.GetHeight())
        return E_INVALIDARG;
    D3DLOCKED_RECT locked{};
    const HRESULT result = texture->LockRect(0, &locked, &rect, 0);
    if (FAILED(result))
        return result;
    for (LONG y = 0; y < height; ++y) {
        const WORD* from = bitmap.Row(static_cast<UINT>(y));
        // Pitch counts bytes and may exceed the row's width, so the row is found in bytes before
        // the cast to texels.
        WORD* to = reinterpret_cast<WORD*>(static_cast<BYTE*>(locked.pBits) + static_cast<ptrdiff_t>(y) * locked.Pitch);
        for (LONG x = 0; x < width; ++x)
            to[x] = GlyphTexel(from[x]);
    }
    return texture->UnlockRect(0);
}
