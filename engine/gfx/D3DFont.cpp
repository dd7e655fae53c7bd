/*
 * Prepares a font for textured drawing: GDI+ measures and draws the characters from the space on,
 * LayOutGlyphs places them in a square atlas, and the result goes into a managed texture. Fonts in
 * the Shift-JIS character set, and fonts that got no atlas, get a texture divided into equal
 * cells. Create needs a fresh object, since it assigns its pointers without freeing earlier ones;
 * what it made before a failure is freed by the destructor, which Release triggers.
 */
#include "engine/gfx/D3DFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/FontCache.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/gfx/Gdiplus.h"
#include "engine/gfx/GlyphPixels.h"
#include "engine/system/Lock.h"
#include "engine/system/Log.h"
#include "engine/system/ResultLog.h"
#include "platform/gdiplus/GdiPlus.h"

namespace {

constexpr int kFirstAtlasSize = 128;
constexpr int kLargestAtlasSize = 1 << 14;

HRESULT LogStatus(Gdiplus::Status status)
{
    LogPrintf("%s: %s", "D3DFont::Create", GetGdiplusStatusName(status));
    return E_FAIL;
}

// Places the glyph boxes in rows of an atlas of the size, glyphs apart by
// size / 40 + 2 pixels; false when the rows pass the bottom edge.
bool LayOutGlyphs(const SIZE* boxes, int size, RECT* rects)
{
    // At 128 pixels the gap is 5: boxes 30 wide start at 0, 35 and 70, and the fourth, which would
    // end at 135, opens a new row.
    const int gap = size / 40 + 2;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (int i = 0; i < D3DFont::kGlyphCount; ++i) {
        if (x > 0 && x + boxes[i].cx > size) {
            x = 0;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        // After a wrap x is 0, so the width test here catches only a glyph wider than the whole
        // atlas.
        if (x + boxes[i].cx > size || y + boxes[i].cy > size)
            return false;
        rects[i] = RECT{x, y, x + boxes[i].cx, y + boxes[i].cy};
        x += boxes[i].cx + gap;
        rowHeight = std::max<int>(rowHeight, boxes[i].cy);
    }
    return true;
}

} // namespace

D3DFont::D3DFont() = default;

D3DFont::~D3DFont()
{
    if (m_glyphTexture != nullptr)
        m_glyphTexture->Release();
    if (m_cellTexture != nullptr)
        m_cellTexture->Release();
    delete[] m_glyphRects;
    delete[] m_cells;
    if (m_gdiplusFont != nullptr) {
        // The lock that Create holds for its GDI+ work also covers the deletion.
        ScopedLock lock(g_Gdiplus.m_lock);
        delete m_gdiplusFont;
    }
    RemoveFromFontCache(this);
}

int D3DFont::Release()
{
    const int left = --m_refCount;
    if (left <= 0)
        delete this;
    return left;
}

HRESULT D3DFont::Create(const LOGFONTA* font, int cellTextureSize, DWORD flags)
{
    if (font == nullptr || cellTextureSize <= 0)
        return LogFailure("D3DFont::Create", E_INVALIDARG);
    if (g_D3DApplication == nullptr || g_D3DApplication->m_device == nullptr)
        return LogFailure("D3DFont::Create", E_FAIL);
    m_font = *font;
    // A height of -24 gives a width of -12; the sign is removed where the cell size is computed.
    if (m_font.lfWidth == 0)
        m_font.lfWidth = m_font.lfHeight / 2;
    m_renderingHint = m_font.lfQuality == NONANTIALIASED_QUALITY ? Gdiplus::TextRenderingHintSingleBitPerPixelGridFit
                                                                 : Gdiplus::TextRenderingHintAntiAlias;
    const auto hint = static_cast<Gdiplus::TextRenderingHint>(m_renderingHint);

    // Declared before the GDI+ objects below, so that they are destroyed, in reverse order, while
    // the lock is still held.
    ScopedLock gdiplusLock(g_Gdiplus.m_lock);
    // The caller's description: a width of 0 keeps the face's proportions.
    m_gdiplusFont = new Gdiplus::Font(nullptr, font);
    if (m_gdiplusFont->GetLastStatus() != Gdiplus::Ok)
        return LogStatus(m_gdiplusFont->GetLastStatus());
    std::unique_ptr<Gdiplus::Graphics> measure(Gdiplus::Graphics::FromHWND(nullptr));
    Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoFontFallback);
    const Gdiplus::CharacterRange range{0, 1};
    format.SetMeasurableCharacterRanges(1, &range);

    // Each glyph's box: its character region, or for an empty region (the
    // space) the measured string.
    SIZE boxes[kGlyphCount];
    Gdiplus::PointF offsets[kGlyphCount];
    for (int i = 0; i < kGlyphCount; ++i) {
        const WCHAR c[2] = {static_cast<WCHAR>(' ' + i), 0};
        Gdiplus::Region region;
        Gdiplus::RectF bounds;
        Gdiplus::Status status = measure->MeasureCharacterRanges(c, 1, m_gdiplusFont, {}, &format, 1, &region);
        if (status == Gdiplus::Ok)
            status = region.GetBounds(&bounds, measure.get());
        if (status == Gdiplus::Ok && (bounds.Width <= 0 || bounds.Height <= 0))
            status = measure->MeasureString(c, 1, m_gdiplusFont, {}, &format, &bounds);
        if (status != Gdiplus::Ok)
            return LogStatus(status);
        boxes[i] = SIZE{static_cast<LONG>(std::lround(bounds.Width)), static_cast<LONG>(std::lround(bounds.Height))};
        offsets[i] = Gdiplus::PointF{bounds.X, bounds.Y};
        m_lineHeight = std::max<int>(m_lineHeight, boxes[i].cy);
    }

    m_glyphRects = new RECT[kGlyphCount];
    int atlasSize = kFirstAtlasSize;
    // The side doubles from 128 until all glyphs fit, up to 16,384; rectangles left by a failed
    // try are overwritten by the next.
    while (!LayOutGlyphs(boxes, atlasSize, m_glyphRects)) {
        atlasSize *= 2;
        if (atlasSize > kLargestAtlasSize)
            return LogFailure("D3DFont::Create", E_INVALIDARG);
    }

    const D3DCAPS9& caps = g_D3DApplication->m_caps;
    const bool atlasFits = static_cast<DWORD>(atlasSize) <= caps.MaxTextureWidth &&
                           static_cast<DWORD>(atlasSize) <= caps.MaxTextureHeight;
    if (!atlasFits || (flags & kNoGlyphTexture) != 0) {
        // With no atlas the rectangles carry only each glyph's size, all at the origin.
        for (int i = 0; i < kGlyphCount; ++i)
            m_glyphRects[i] = RECT{0, 0, boxes[i].cx, boxes[i].cy};
    } else {
        // Managed textures survive a device reset, so the glyphs need not be drawn again.
        HRESULT result = D3D_CreateTexture(&m_glyphTexture, atlasSize, atlasSize, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED);
        if (FAILED(result))
            return LogFailure("D3DFont::Create", result);
        char name[64];
        std::snprintf(name, sizeof name, "ANSI:%.32s(%d)", m_font.lfFaceName, static_cast<int>(m_font.lfHeight));
        m_glyphTexture->m_name = name;
        // This format has no alpha, so glyph coverage exists only as the brightness of the white
        // text until WriteGlyphTexels takes the bitmap.
        Gdiplus::Bitmap atlas(atlasSize, atlasSize, Gdiplus::PixelFormat16bppRGB555);
        Gdiplus::Graphics graphics(&atlas);
        graphics.SetTextRenderingHint(hint);
        const Gdiplus::SolidBrush white{Gdiplus::Color(Gdiplus::Color::White)};
        for (int i = 0; i < kGlyphCount; ++i) {
            const WCHAR c[2] = {static_cast<WCHAR>(' ' + i), 0};
            // Subtracting the measured offset puts the glyph's box, not the drawing origin, at the
            // rectangle: with an offset of 3 and a left edge of 35, drawing starts at 32.
            const Gdiplus::PointF at{m_glyphRects[i].left - offsets[i].X, m_glyphRects[i].top - offsets[i].Y};
            const Gdiplus::Status status = graphics.DrawString(c, 1, m_gdiplusFont, at, &format, &white);
            if (status != Gdiplus::Ok)
                return LogStatus(status);
        }
        result = WriteGlyphTexels(m_glyphTexture->m_texture, RECT{0, 0, atlasSize, atlasSize}, atlas);
        if (FAILED(result))
            return LogFailure("D3DFont::Create", result);
    }

    if (m_font.lfCharSet != SHIFTJIS_CHARSET && m_glyphTexture != nullptr)
        return S_OK;

    const int fontWidth = std::abs(static_cast<int>(m_font.lfWidth));
    const int fontHeight = std::abs(static_cast<int>(m_font.lfHeight));
    // A full-width character takes two average widths: 12 gives 24, or 25 in bold. A width of 0
    // remains only when the height is below 2 pixels, and the height then stands in.
    m_cellWidth = fontWidth != 0 ? 2 * fontWidth : fontHeight;
    if (m_font.lfWeight == FW_BOLD)
        ++m_cellWidth;
    if (m_font.lfItalic != 0) {
        // The slant reaches about a quarter of a full-width glyph past it.
        const WCHAR wide[2] = {0x6F22, 0};
        Gdiplus::RectF box;
        // A box 33.4 wide adds 8. A failed measurement does not stop Create; the cell just gets no
        // extra room.
        if (measure->MeasureString(wide, 1, m_gdiplusFont, {}, &format, &box) == Gdiplus::Ok)
            m_cellWidth += static_cast<int>(box.Width) / 4;
    }
    m_cellHeight = std::max(m_lineHeight, fontHeight);
    // A cell that does not fit the texture leaves no cells at all.
    if (m_cellWidth <= 0 || m_cellHeight <= 0 || m_cellWidth > cellTextureSize || m_cellHeight > cellTextureSize)
        return LogFailure("D3DFont::Create", E_INVALIDARG);
    const HRESULT result =
        D3D_CreateTexture(&m_cellTexture, cellTextureSize, cellTextureSize, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED);
    if (FAILED(result))
        return LogFailure("D3DFont::Create", result);
    char name[80];
    std::snprintf(name, sizeof name, "SJIS:%.32s( %d, %d )", m_font.lfFaceName, static_cast<int>(m_font.lfWidth),
                  static_cast<int>(m_font.lfHeight));
    m_cellTexture->m_name = name;
    // Whole rows times whole columns: a 512 texture with cells 25 wide and 27 high has 18 rows of
    // 20, or 360 cells. The size test above ensures at least one.
    m_cellCount = (cellTextureSize / m_cellHeight) * (cellTextureSize / m_cellWidth);
    // The empty parentheses value-initialise the cells; without them, plain members could start
    // undefined.
    m_cells = new FontCell[m_cellCount]();
    return S_OK;
}
