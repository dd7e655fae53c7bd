// Drawing and measuring text with a D3DFont, and its double-byte cells.
#include <algorithm>
#include <memory>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DFont.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/gfx/Gdiplus.h"
#include "engine/gfx/GlyphPixels.h"
#include "engine/system/Lock.h"
#include "engine/system/ResultLog.h"
#include "engine/gfx/TextMarkup.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/win32/WideStrings.h"

namespace {

// With 95 glyphs starting at the space (32), the table covers codes 32 to 126. A code must pass
// this test before it indexes m_glyphRects.
bool InGlyphTable(DWORD code) { return code >= ' ' && code < ' ' + D3DFont::kGlyphCount; }

// The render target's size, as a clip rectangle.
RECT RenderTargetRect()
{
    // Any failure below leaves this rectangle empty. Draw then finds every start point outside it
    // and returns without drawing.
    RECT rect{0, 0, 0, 0};
    IDirect3DDevice9* device = D3D_CurrentDevice();
    IDirect3DSurface9* target = nullptr;
    if (device == nullptr || FAILED(device->GetRenderTarget(0, &target)) || target == nullptr)
        return rect;
    D3DSURFACE_DESC desc{};
    if (SUCCEEDED(target->GetDesc(&desc)))
        rect = RECT{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    // GetRenderTarget added a reference to the surface, so it has to be given back whether or not
    // GetDesc succeeded.
    target->Release();
    return rect;
}

} // namespace

// How far a character moves the pen; 0 for one the font cannot draw. A
// Shift-JIS font sets every single-byte character in half a cell, whatever
// its glyph's own width, so that text keeps to the double-byte grid.
int D3DFont::CharacterAdvance(const TextToken& token) const
{
    const bool shiftJis = m_font.lfCharSet == SHIFTJIS_CHARSET;
    // A double-byte character moves the pen only when Draw can also show it, that is for a
    // Shift-JIS font with a cell texture. Measuring and drawing therefore skip the same
    // characters.
    if (token.doubleByte)
        return shiftJis && m_cellTexture != nullptr ? m_cellWidth : 0;
    if (InGlyphTable(token.code) && !shiftJis)
        return m_glyphRects[token.code - ' '].right - m_glyphRects[token.code - ' '].left;
    // Half a cell is rounded up: a cell 25 wide gives 13.
    return m_cellTexture != nullptr ? (m_cellWidth + 1) / 2 : 0;
}

SIZE D3DFont::GetTextExtent(const char* text)
{
    // Without the rectangles there is no line height to measure with, so the extent is zero. Draw
    // returns early on the same condition.
    if (m_glyphRects == nullptr)
        return SIZE{0, 0};
    const int lineHeight = m_glyphRects[0].bottom - m_glyphRects[0].top;
    // The height starts at one line and each break adds another, so "a\nb" with 20-high glyphs
    // measures 40, and text without a break 20.
    SIZE extent{0, lineHeight};
    TextMarkupReader reader(text, m_defaultColor, false);
    TextToken token;
    int lineWidth = 0;
    while (reader.Next(&token)) {
        if (token.kind == TextToken::LineBreak) {
            lineWidth = 0;
            extent.cy += lineHeight;
        } else if (token.kind == TextToken::Character) {
            lineWidth += CharacterAdvance(token);
            extent.cx = std::max<LONG>(extent.cx, lineWidth);
        }
    }
    return extent;
}

HRESULT D3DFont::Draw(int x, int y, const char* text, const RECT* clip, BOOL colorCodes)
{
    if (text == nullptr || m_glyphRects == nullptr)
        return S_OK;
    // The starting point must lie inside the bounds, right and bottom edges excluded. Text that
    // starts left of or above them is dropped whole, even where later characters would reach
    // inside.
    const RECT bounds = clip != nullptr ? *clip : RenderTargetRect();
    if (x < bounds.left || y < bounds.top || x >= bounds.right || y >= bounds.bottom)
        return S_OK;
    const int lineHeight = m_glyphRects[0].bottom - m_glyphRects[0].top;
    const bool shiftJis = m_font.lfCharSet == SHIFTJIS_CHARSET;
    const int startX = x;
    DWORD color = m_defaultColor;
    TextMarkupReader reader(text, m_defaultColor, colorCodes != FALSE);
    TextToken token;
    while (reader.Next(&token)) {
        // Only the pen goes back to the start; the colour in force carries over to the next line.
        if (token.kind == TextToken::LineBreak) {
            x = startX;
            y += lineHeight;
            continue;
        }
        if (token.kind == TextToken::Color) {
            color = token.color;
            continue;
        }
        const int advance = CharacterAdvance(token);
        HRESULT result = S_OK;
        // The atlas comes first for printable single-byte characters. Other single-byte codes, and
        // all of them when there is no atlas, go through the cells. A character neither branch
        // accepts is not drawn, but the pen still moves by its advance.
        if (!token.doubleByte && InGlyphTable(token.code) && m_glyphTexture != nullptr) {
            result = DrawGlyph(m_glyphTexture, m_glyphRects[token.code - ' '], x, y, bounds, color);
        } else if (m_cellTexture != nullptr && (!token.doubleByte || shiftJis)) {
            const FontCell* cell = FindOrRenderCell(token.code, token.doubleByte, &result);
            if (cell != nullptr)
                result = DrawGlyph(m_cellTexture, cell->rect, x, y, bounds, color);
        }
        if (FAILED(result))
            return LogFailure("D3DFont::Draw", result);
        x += advance;
    }
    return S_OK;
}

// Source and target are cut by the same amounts, so the glyph is never scaled. A 16-wide glyph at
// x = 630 under a clip ending at 640 would reach 646; both rectangles lose 6 on the right and 10
// columns are drawn.
HRESULT D3DFont::DrawGlyph(D3DTexture* texture, const RECT& source, int x, int y, const RECT& clip, DWORD color)
{
    RECT from = source;
    RECT to{x, y, x + (source.right - source.left), y + (source.bottom - source.top)};
    if (to.right <= clip.left || to.left >= clip.right || to.bottom <= clip.top || to.top >= clip.bottom)
        return S_OK;
    // Edges outside the clip move onto it, the source's with them.
    if (to.left < clip.left) {
        from.left += clip.left - to.left;
        to.left = clip.left;
    }
    if (to.top < clip.top) {
        from.top += clip.top - to.top;
        to.top = clip.top;
    }
    if (to.right > clip.right) {
        from.right -= to.right - clip.right;
        to.right = clip.right;
    }
    if (to.bottom > clip.bottom) {
        from.bottom -= to.bottom - clip.bottom;
        to.bottom = clip.bottom;
    }
    return texture->StretchDraw(&to, &from, color);
}

// The pointer returned is into m_cells, and a later call may render another character into that
// cell, so it should be used at once. On a hit *result is left as the caller set it.
const FontCell* D3DFont::FindOrRenderCell(DWORD code, bool doubleByte, HRESULT* result)
{
    for (int i = 0; i < m_cellCount; ++i) {
        if (m_cells[i].age != 0 && m_cells[i].code == code)
            return &m_cells[i];
    }
    // Every cell in use grows older; a free cell, else the oldest, is taken.
    int chosen = -1;
    for (int i = 0; i < m_cellCount; ++i) {
        if (m_cells[i].age == 0) {
            if (chosen < 0 || m_cells[chosen].age != 0)
                chosen = i;
            continue;
        }
        // Ageing happens only when a character has to be rendered, not on a hit. The order is
        // therefore by rendering time, and a cell in constant use can still be replaced.
        --m_cells[i].age;
        if (chosen < 0 || (m_cells[chosen].age != 0 && m_cells[i].age < m_cells[chosen].age))
            chosen = i;
    }
    if (chosen < 0) {
        *result = E_FAIL;
        return nullptr;
    }
    const int perRow = m_cellTexture->m_width / m_cellWidth;
    FontCell& cell = m_cells[chosen];
    // Cells are numbered row by row. With a 512-wide texture and 24-wide cells there are 21 in a
    // row, so cell 25 is in column 4 of row 1, at left = 96.
    const LONG left = (chosen % perRow) * m_cellWidth;
    const LONG top = (chosen / perRow) * m_cellHeight;
    cell.rect = RECT{left, top, left + m_cellWidth, top + m_cellHeight};
    // The cell counts as free until its new glyph is written. If a step below fails, the lookup
    // cannot match the old code against a half-changed cell.
    cell.age = 0;

    // The character as GDI+ wants it: UTF-16 from its CP932 bytes.
    const char bytes[2] = {static_cast<char>(doubleByte ? code >> 8 : code), static_cast<char>(code & 0xFF)};
    WCHAR wide[2] = {0, 0};
    if (MultiByteToWideChar(CP_ACP, 0, doubleByte ? bytes : bytes + 1, doubleByte ? 2 : 1, wide, 2) == 0) {
        *result = E_FAIL;
        return nullptr;
    }
    ScopedLock lock(g_Gdiplus.m_lock);
    Gdiplus::Bitmap bitmap(m_cellWidth, m_cellHeight, Gdiplus::PixelFormat16bppRGB555);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.SetTextRenderingHint(static_cast<Gdiplus::TextRenderingHint>(m_renderingHint));
    const Gdiplus::SolidBrush white{Gdiplus::Color(Gdiplus::Color::White)};
    const Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoFontFallback);
    if (graphics.DrawString(wide, wide[1] != 0 ? 2 : 1, m_gdiplusFont, {}, &format, &white) != Gdiplus::Ok) {
        *result = E_FAIL;
        return nullptr;
    }
    *result = WriteGlyphTexels(m_cellTexture->m_texture, cell.rect, bitmap);
    if (FAILED(*result))
        return nullptr;
    // The age and code are set last, once the texels are in place, and this is what makes the cell
    // visible to later lookups.
    cell.age = kFreshCellAge;
    cell.code = code;
    return &cell;
}
