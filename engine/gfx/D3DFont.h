// Text drawn with Direct3D from glyphs rendered by GDI+. Printable
// single-byte characters come from one pre-rendered glyph atlas; double-byte
// (Shift-JIS) characters are rendered on demand into a grid of cells and the
// cell rendered longest ago is replaced when all are taken. Fonts are shared
// through a cache by their LOGFONTA.
//
// Text markup (engine/TextMarkup.h): "[rrggbb]" colour codes, "[]" for the
// default colour, "\\" escapes and "\n", "\r\n" or "\r" line breaks.
#pragma once

#include "platform/win32/Gdi.h"
#include "platform/win32/Types.h"

class D3DTexture;
namespace Gdiplus {
class Font;
}

// One glyph cell of the cell texture.
struct FontCell {
    int age;    // kFreshCellAge when rendered, one less for each later render; 0 = free
    DWORD code; // the two Shift-JIS bytes, lead byte high, or the single byte
    RECT rect;  // place in the cell texture
};

class D3DFont {
public:
    static constexpr int kGlyphCount = 95; // " " .. "~"
    static constexpr int kFreshCellAge = 32766;
    // Create flag: no glyph atlas; single-byte characters go through the cells.
    static constexpr DWORD kNoGlyphTexture = 1;

    D3DFont();
    // Releases both textures and leaves the font cache.
    ~D3DFont();
    D3DFont(const D3DFont&) = delete;
    D3DFont& operator=(const D3DFont&) = delete;

    // Builds the glyph atlas (when it fits the device and flags allow) and,
    // for a Shift-JIS font or one without an atlas, the cell texture of
    // cellTextureSize square. Failures are logged as "D3DFont::Create".
    HRESULT Create(const LOGFONTA* font, int cellTextureSize, DWORD flags);
    // Draws the text with its top-left corner at (x, y), clipped to the
    // rectangle (null: the render target). Colour codes are honoured when
    // colorCodes is nonzero; the first failure stops the text and is logged
    // as "D3DFont::Draw".
    HRESULT Draw(int x, int y, const char* text, const RECT* clip, BOOL colorCodes);
    // Width of the longest line and the sum of the line heights, by the same
    // rules as Draw.
    SIZE GetTextExtent(const char* text);
    // Drops one reference; at 0 deletes the font. Answers the references left.
    int Release();

    int m_refCount = 1;
    D3DTexture* m_glyphTexture = nullptr;
    D3DTexture* m_cellTexture = nullptr;
    LOGFONTA m_font{};
    DWORD m_defaultColor = 0xFFFFFFFF;
    int m_lineHeight = 0;
    int m_renderingHint = 0;
    RECT* m_glyphRects = nullptr; // kGlyphCount entries
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    int m_cellCount = 0;
    FontCell* m_cells = nullptr; // m_cellCount entries
    Gdiplus::Font* m_gdiplusFont = nullptr; // renders the cells

private:
    int CharacterAdvance(const struct TextToken& token) const;
    HRESULT DrawGlyph(D3DTexture* texture, const RECT& source, int x, int y, const RECT& clip, DWORD color);
    // The cell holding the character, rendered into the oldest cell first
    // when no cell holds it; null when rendering failed.
    const FontCell* FindOrRenderCell(DWORD code, bool doubleByte, HRESULT* result);
};

// A shared font for the description: a cached font with the byte-equal
// LOGFONTA (and no glyph atlas, or an atlas as wide as cellTextureSize) gets
// one more reference; else a new font is made. E_OUTOFMEMORY, or the result
// of D3DFont::Create.
HRESULT D3D_CreateFont(D3DFont** out, const LOGFONTA* font, int cellTextureSize, DWORD flags);
// At exit: drops references of the cached fonts until the cache is empty.
void ReleaseAllFonts();
// The number of fonts in the cache.
int GetFontCount();
