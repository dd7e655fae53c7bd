// DrawGui: every window with its background, border, scroll bar, arrows,
// cursor highlight and item texts, the focused window last, then the
// balloons.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DFont.h"
#include "engine/gui/GuiBalloon.h"
#include "engine/gui/GuiDrawing.h"
#include "engine/gui/GuiFrame.h"
#include "engine/gui/GuiHost.h"
#include "engine/gui/GuiState.h"
#include "engine/gui/GuiWindow.h"

namespace {

// The top byte is left zero for DrawHighlight to fill with the pulse's alpha.
constexpr DWORD kHighlightBlue = 0x0000A0;
constexpr int32_t kPointerInset = 8;

int32_t Width(const RECT& r) { return r.right - r.left; }
int32_t Height(const RECT& r) { return r.bottom - r.top; }

// The tiled background inside the insets.
void DrawBackground(const GuiWindow& window)
{
    D3DTexture* image = window.m_frameImages[0];
    if (window.HasFlag(GUIWND_NOBACKGROUND) || image == nullptr)
        return;
    const GuiFrameMetrics& m = g_GuiFrameMetrics;
    const RECT& outer = window.m_outerRect;
    const RECT area = {outer.left + m.insetLeft, outer.top + m.insetTop, outer.right - m.insetRight,
                       outer.bottom - m.insetBottom};
    // As large as the screen area, so one texel covers one pixel and wrapping repeats the picture.
    // With an inset of 4 and an area 200 wide, the texels run from 4 to 204, which keeps the
    // pattern aligned to the window's outer corner.
    const RECT texels = {m.insetLeft, m.insetTop, m.insetLeft + Width(area), m.insetTop + Height(area)};
    SetGuiTextureAddressing(D3DTADDRESS_WRAP);
    DrawGuiPicture(image, area, texels);
    // Clamping is put back before the border and scroll pictures, whose edges would otherwise take
    // in texels from the opposite side when filtered.
    SetGuiTextureAddressing(D3DTADDRESS_CLAMP);
}

// Nine-slice border around the client area: the quarters of image 3 at the
// corners, the halves of images 2 and 1 stretched along the edges.
void DrawBorder(const GuiWindow& window)
{
    if (window.HasFlag(GUIWND_NOFRAME))
        return;
    const RECT& o = window.m_outerRect;
    const int32_t cw = window.m_cornerWidth;
    const int32_t ch = window.m_cornerHeight;
    const int32_t side = window.m_sideWidth;
    const int32_t top = window.m_topHeight;
    // The edge strips start and end at the corner size, so they do not run under the corner
    // pieces. Each image is tested by itself: a missing one drops only its own part of the border.
    if (D3DTexture* edges = window.m_frameImages[2]) {
        const SIZE s = GetGuiImageSize(edges);
        DrawGuiPicture(edges, {o.left + cw, o.top, o.right - cw, o.top + top}, {0, 0, s.cx, s.cy / 2});
        DrawGuiPicture(edges, {o.left + cw, o.bottom - top, o.right - cw, o.bottom}, {0, s.cy / 2, s.cx, s.cy});
    }
    if (D3DTexture* edges = window.m_frameImages[1]) {
        const SIZE s = GetGuiImageSize(edges);
        DrawGuiPicture(edges, {o.left, o.top + ch, o.left + side, o.bottom - ch}, {0, 0, s.cx / 2, s.cy});
        DrawGuiPicture(edges, {o.right - side, o.top + ch, o.right, o.bottom - ch}, {s.cx / 2, 0, s.cx, s.cy});
    }
    if (D3DTexture* corners = window.m_frameImages[3]) {
        const SIZE s = GetGuiImageSize(corners);
        const LONG hx = s.cx / 2;
        const LONG hy = s.cy / 2;
        DrawGuiPicture(corners, {o.left, o.top, o.left + cw, o.top + ch}, {0, 0, hx, hy});
        DrawGuiPicture(corners, {o.right - cw, o.top, o.right, o.top + ch}, {hx, 0, s.cx, hy});
        DrawGuiPicture(corners, {o.left, o.bottom - ch, o.left + cw, o.bottom}, {0, hy, hx, s.cy});
        DrawGuiPicture(corners, {o.right - cw, o.bottom - ch, o.right, o.bottom}, {hx, hy, s.cx, s.cy});
    }
}

// Image 4 holds four equal cells: track and thumb above, the up and the
// down arrow below. The track runs beside the client area over the outer
// height, the thumb's size and place follow the view.
void DrawScrollParts(GuiWindow& window)
{
    // Cleared before any return, so a part that is not drawn this time leaves an empty rectangle
    // instead of its former place.
    window.m_thumbRect = {};
    window.m_upArrowRect = {};
    window.m_downArrowRect = {};
    D3DTexture* image = window.m_frameImages[4];
    if (window.GetItemCount() < 2 || image == nullptr)
        return;
    const GuiFrameMetrics& m = g_GuiFrameMetrics;
    const SIZE s = GetGuiImageSize(image);
    const LONG cellW = s.cx / 2;
    const LONG cellH = s.cy / 2;
    const RECT& client = window.m_clientRect;
    const int32_t height = Height(client);
    const int32_t content = window.m_contentHeight;

    if (!window.HasFlag(GUIWND_NOCURSOR | GUIWND_NOSCROLLBAR) && height < content) {
        const RECT& o = window.m_outerRect;
        const RECT track = {client.right + m.scrollBarX, o.top + m.scrollBarY, client.right + m.scrollBarX + cellW,
                            o.bottom + m.scrollBarY};
        const int32_t trackHeight = Height(track);
        // The thumb takes the visible share of the track: track 200, client 100 and content 400
        // give 50. It is at least one cell high, but the inner min keeps that floor from exceeding
        // a short track. The product is 64-bit so that large contents do not overflow it.
        const int32_t thumbHeight = std::max<int32_t>(std::min<int32_t>(cellH, trackHeight),
                                                      static_cast<int32_t>(int64_t{trackHeight} * height / content));
        // Above zero because height < content was tested, so the division below is defined.
        const int32_t range = content - height;
        // Maps the scroll to the track's free part: with 150 pixels free, a scroll of 100 in a
        // range of 300 puts the thumb 50 down. The clamp keeps it on the track even if m_scroll is
        // out of range.
        const int32_t place = static_cast<int32_t>(int64_t{trackHeight - thumbHeight} *
                                                   std::clamp(window.m_scroll, 0, range) / range);
        const RECT thumb = {track.left, track.top + place, track.right, track.top + place + thumbHeight};
        DrawGuiPicture(image, track, {0, 0, cellW, cellH});
        DrawGuiPicture(image, thumb, {cellW, 0, s.cx, cellH});
        window.m_thumbRect = thumb;
    }

    if (window.HasFlag(GUIWND_NOCURSOR | GUIWND_NOARROWS))
        return;
    const LONG left = (client.left + client.right - cellW) / 2;
    // Each arrow needs both hidden content on its side and an item to move to, so the down arrow
    // goes away on the last item even if some content is still below.
    const bool last = window.m_current >= window.GetItemCount() - 1;
    if (window.m_scroll + height < content && !last) {
        const RECT down = {left + m.downArrowX, client.bottom + m.downArrowY, left + m.downArrowX + cellW,
                           client.bottom + m.downArrowY + cellH};
        DrawGuiPicture(image, down, {cellW, cellH, s.cx, s.cy});
        window.m_downArrowRect = down;
    }
    if (window.m_scroll > 0 && window.m_current > 0) {
        const RECT up = {left + m.upArrowX, client.top - cellH + m.upArrowY, left + m.upArrowX + cellW,
                         client.top + m.upArrowY};
        DrawGuiPicture(image, up, {0, cellH, cellW, s.cy});
        window.m_upArrowRect = up;
    }
}

// The pulsing highlight of the focused window's current row, added to the
// picture; aims the pointer at the row after a focus change.
void DrawHighlight(const GuiWindow& window, const RECT& row)
{
    // Full at clock 0, dark at about 0.785 and full again at about 1.57, since the absolute value
    // halves the cosine's period.
    const double pulse = std::fabs(std::cos(2.0 * g_GuiState.balloonClock));
    const DWORD alpha = static_cast<DWORD>(std::lround(pulse * 255.0));
    SetGuiAdditiveBlending(true);
    D3D_ColorFillRect(&row, (alpha << 24) | kHighlightBlue);
    // Switched off at once, because the item text that follows must not be added to the picture.
    SetGuiAdditiveBlending(false);
    if (window.HasFlag(GUIWND_MOVEPOINTER)) {
        const LONG pointerX = g_GuiState.pointerKnown ? g_GuiState.pointer.x : row.left;
        // Keeps the pointer's own x where it lies within the row, else moves it 8 pixels inside
        // the nearer end. The inner max keeps the upper bound from falling below the lower, which
        // std::clamp requires: a row from 100 to 110 gives 108 for both.
        const LONG x = std::clamp<LONG>(pointerX, row.left + kPointerInset,
                                        std::max<LONG>(row.left + kPointerInset, row.right - kPointerInset));
        GetGuiHost().SetCursorTarget(x, row.bottom - kPointerInset);
    }
}

// The item's font: the window font, or with fit-text on a narrower or lower
// one made once for a text that would not fit its row.
D3DFont* ItemFont(GuiWindow& window, int index, const char* text)
{
    if (window.m_fitText == 0)
        return window.m_font;
    // Looked up by index alone, before the text is measured, so a reduced font stays with its row.
    // m_itemFonts must have an entry for each item index.
    if (window.m_itemFonts[index] != nullptr)
        return window.m_itemFonts[index];
    // Relies on DrawWindow having made the window font before any item is drawn.
    const SIZE extent = window.m_font->GetTextExtent(text);
    const int32_t clientWidth = Width(window.m_clientRect);
    const int32_t rowHeight = window.m_lineHeight;
    if (extent.cx <= clientWidth && extent.cy <= rowHeight)
        return window.m_font;
    LOGFONTA reduced = window.m_fontDesc;
    // A width of 0 lets GDI choose one and cannot be scaled, so half the height stands in: 24
    // gives 12.
    if (reduced.lfWidth == 0)
        reduced.lfWidth = reduced.lfHeight / 2;
    // Width and height shrink separately, each by its own overrun: width 12 for a text 300 wide in
    // a 200 client becomes 8. The floor of 1 keeps the width from reaching 0, which would mean the
    // default again.
    if (extent.cx > clientWidth)
        reduced.lfWidth = std::max<LONG>(1, reduced.lfWidth * clientWidth / extent.cx);
    if (extent.cy > rowHeight)
        reduced.lfHeight = std::max<LONG>(1, reduced.lfHeight * rowHeight / extent.cy);
    if (FAILED(D3D_CreateFont(&window.m_itemFonts[index], &reduced, kGuiGlyphTextureSize, 0)))
        return window.m_font;
    return window.m_itemFonts[index];
}

void DrawItemText(GuiWindow& window, int index, const RECT& fullRow, const RECT& clipped)
{
    GuiItem* item = window.GetItem(index); // the item-draw callback may have cleared the items
    if (item == nullptr)
        return;
    D3DFont* font = ItemFont(window, index, item->text);
    if (font == nullptr)
        return;
    const int32_t cellHeight = font->m_cellHeight != 0 ? font->m_cellHeight : font->m_lineHeight;
    // Centred in the full row, not the clipped one, so the text of a half-scrolled row is cut off
    // at the client's edge instead of shifting. A row from 100 to 120 with a cell height of 16
    // gives 102.
    const int32_t y = fullRow.top + (Height(fullRow) - cellHeight) / 2;
    int32_t x = window.m_clientRect.left;
    // Measured with the font chosen above, so a reduced text is centred by its reduced width.
    if ((item->flags & GUIITEM_CENTRED) != 0)
        x += (Width(window.m_clientRect) - font->GetTextExtent(item->text).cx) / 2;
    DrawGuiText(font, x, y, item->text, &clipped, item->color);
}

// False when a callback destroyed the window.
bool DrawItems(GuiWindow& window, const GuiWindowRef& self)
{
    const RECT& client = window.m_clientRect;
    const int32_t lineHeight = window.m_lineHeight;
    int32_t scroll = window.m_scroll;
    // Without pixel scrolling the view starts on a whole row: line height 20 and scroll 47 give
    // 40, so item 2 sits at the client's top. The line height must not be zero here.
    if (!window.HasFlag(GUIWND_PIXELSCROLL))
        scroll -= scroll % lineHeight;
    const bool focused = g_GuiState.focused == &window;
    // The count is read again on each pass, because the draw callback may add or clear items.
    for (int index = 0; index < window.GetItemCount(); ++index) {
        const RECT row = {client.left, client.top - scroll + index * lineHeight, client.right,
                          client.top - scroll + (index + 1) * lineHeight};
        // Rows only go downwards, so the first one below the client ends the loop, while rows
        // above it are merely skipped.
        if (row.top >= client.bottom)
            break;
        if (row.bottom <= client.top)
            continue;
        const RECT clipped = {row.left, std::max(row.top, client.top), row.right, std::min(row.bottom, client.bottom)};
        GuiItem* item = window.GetItem(index);
        if (focused && index == window.m_current && !window.HasFlag(GUIWND_NOCURSOR) &&
            (item->flags & GUIITEM_NOHIGHLIGHT) == 0)
            DrawHighlight(window, clipped);
        GuiItemDraw draw = {index, clipped, item};
        // A non-zero answer means the callback has drawn the item and suppresses the built-in
        // text; the highlight is already painted by then.
        const int skip = window.Notify(GUIMSG_DRAWITEM, reinterpret_cast<intptr_t>(&draw));
        // Must come before the window is touched again: client is a reference into it, and the
        // loop condition reads it too.
        if (!GuiWindow::IsAlive(self))
            return false;
        if (skip == 0)
            DrawItemText(window, index, row, clipped);
    }
    return true;
}

void DrawWindow(GuiWindow& window)
{
    if (window.HasFlag(GUIWND_HIDDEN))
        return;
    // Set before any callback or early return. DrawGui picks windows by this flag, so a window
    // that refuses in GUIMSG_PREDRAW would otherwise be picked again without end.
    window.m_flags |= GUIWND_DRAWN;
    const GuiWindowRef self(&window); // a callback may rebuild it at the same address
    // A non-zero answer cancels the drawing. The window's life is checked even when the answer is
    // 0, since the handler may have destroyed it.
    if (window.Notify(GUIMSG_PREDRAW, 0) != 0 || !GuiWindow::IsAlive(self))
        return;
    SetGuiDrawStates();
    // The font is made on the first draw that has items; if that fails, the window is left
    // unpainted but stays marked as drawn.
    if (window.GetItemCount() > 0 && window.m_font == nullptr &&
        FAILED(D3D_CreateFont(&window.m_font, &window.m_fontDesc, kGuiGlyphTextureSize, 0)))
        return;
    DrawBackground(window);
    DrawBorder(window);
    DrawScrollParts(window);
    // False means the window is gone, so neither its flags nor a final message may follow.
    if (!DrawItems(window, self))
        return;
    // Cleared only after the items, since DrawHighlight reads it; the pointer is thus aimed once
    // per request and not on every frame.
    window.m_flags &= ~GUIWND_MOVEPOINTER;
    // Stays the last statement, because this handler too may destroy the window.
    window.Notify(GUIMSG_POSTDRAW, 0);
}

bool NeedsDraw(const GuiWindow* window) { return !window->HasFlag(GUIWND_DRAWN | GUIWND_HIDDEN); }

} // namespace

void DrawGui()
{
    if (!CanDrawGui())
        return;
    SetGuiPointFiltering();
    // A callback may change the list: start again from its head after each draw.
    for (bool drew = true; drew;) {
        drew = false;
        for (GuiWindow* window : g_GuiWindows) {
            // The focus is read afresh for each window, as a callback may move it. Every draw sets
            // GUIWND_DRAWN, so the restarts end once no unfocused window needs drawing.
            if (window != g_GuiState.focused && NeedsDraw(window)) {
                DrawWindow(*window);
                drew = true;
                break;
            }
        }
    }
    // Repeats because drawing the focused window may move the focus to another one not yet drawn;
    // it stops when the focused window is done or there is none.
    for (GuiWindow* focused = g_GuiState.focused; focused != nullptr && NeedsDraw(focused);
         focused = g_GuiState.focused)
        DrawWindow(*focused);

    // Copied after the windows are drawn, so balloons opened by their callbacks are included, and
    // oldest first, so newer ones lie on top.
    const std::vector<GuiBalloon*> balloons(g_GuiBalloons.begin(), g_GuiBalloons.end());
    for (GuiBalloon* balloon : balloons) {
        // The copy may hold a pointer to a deleted balloon, so it is looked up in the live list
        // before its flags are read.
        const bool alive = std::find(g_GuiBalloons.begin(), g_GuiBalloons.end(), balloon) != g_GuiBalloons.end();
        if (alive && (balloon->m_flags & (GUIBALLOON_DRAWN | GUIBALLOON_HIDDEN)) == 0)
            balloon->Draw();
    }
}
