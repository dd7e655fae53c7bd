/*
 * Draws an icon on each visible row of a menu's list and, for lists that ask for it, the equipment
 * mark to its left. The visible rows are worked out from the list's scroll and height, each row's
 * rectangle becomes a picture square, and the mark reuses that square moved sideways. Texture
 * filters are shared drawing state, so they are set before the loop and put back after it.
 */
#include "dungeon/menu/RowPictures.h"

#include <algorithm>

#include "core/ScreenLayout.h"
#include "core/Settings.h"
#include "core/TextureFilters.h"
#include "dungeon/menu/MenuManager.h"
#include "engine/gfx/D3DTexture.h"
#include "gamedata/BtItem.h"
#include "gamedata/Int32Range.h"

namespace {

// The square of side 16 x scale centred on the row, its centre
// 9 x scale + half a row right of the row's left edge.
RECT PictureSquare(const RECT& row, int32_t lineHeight, int32_t shiftLeft)
{
    // At scale 1, a row with left 100, top 40, bottom 56 and line height 16 has its centre at 100
    // + 9 + 8 = 117 and 48, giving the square 109, 40, 125, 56; a shift of 9 moves it to 100..116.
    const double side = 16.0 * g_ScreenScale;
    const double centreX = row.left + TruncateToInt32(9.0 * g_ScreenScale) + lineHeight / 2 - shiftLeft;
    const double centreY = (row.top + row.bottom) / 2.0;
    return {static_cast<LONG>(centreX - side / 2), static_cast<LONG>(centreY - side / 2),
            static_cast<LONG>(centreX + side / 2), static_cast<LONG>(centreY + side / 2)};
}

} // namespace

// The result indexes MenuManager::marks. The flags are tested in order, so the first match wins if
// several are set.
int EquipMarkIndex(uint32_t itemFlags)
{
    if ((itemFlags & kItemEquipped10) != 0)
        return 0;
    if ((itemFlags & kItemEquipped20) != 0)
        return 1;
    if ((itemFlags & kItemEquipped30) != 0)
        return 2;
    return -1;
}

void DrawRowPictures(const MenuManager& menu, RowPictureStyle style, RowItemOf itemOf, void* context)
{
    const GuiWindow* list = menu.GetListWindow();
    // The line height is a divisor below, so zero must not get past here.
    if (list == nullptr || list->m_lineHeight <= 0)
        return;
    const int32_t lineHeight = list->m_lineHeight;
    // With scroll 32, line height 16 and a client height of 224, firstRow is 2 and visible is 14,
    // so rows 2 to 15 are drawn if the list has that many.
    const int32_t firstRow = list->m_scroll / lineHeight;
    const int32_t visible = (list->m_clientRect.bottom - list->m_clientRect.top) / lineHeight;
    const int32_t end = std::min(list->GetItemCount(), firstRow + visible);
    const int32_t shopShift = style == RowPictureStyle::Shop ? 9 : 0;
    // One picture's width, which puts the mark directly left of the icon.
    const int32_t markShift = TruncateToInt32(16.0 * g_ScreenScale);
    // Scaled pictures are filtered as the settings ask; point sampling after.
    const bool scaled = g_ScreenScale != 1.0;
    if (scaled)
        SetTextureFilters(0, 0, GetTextureFilterMin(), GetTextureFilterMag());
    for (int32_t row = std::max(firstRow, 0); row < end; ++row) {
        D3DTexture* icon = menu.GetIcon(row);
        RECT rowRect{};
        // A row without an icon gets no mark either, since the mark is placed from the icon's
        // square.
        if (icon == nullptr || !list->GetItemRect(&rowRect, row))
            continue;
        const RECT square = PictureSquare(rowRect, lineHeight, shopShift);
        icon->StretchDraw(&square, nullptr, 0xFFFFFFFF);
        if (style != RowPictureStyle::WithMarks || itemOf == nullptr)
            continue;
        const BtItem* item = itemOf(row, context);
        const int mark = item != nullptr ? EquipMarkIndex(item->flags) : -1;
        if (mark < 0 || menu.marks[mark] == nullptr)
            continue;
        const RECT markSquare = {square.left - markShift, square.top, square.right - markShift, square.bottom};
        menu.marks[mark]->StretchDraw(&markSquare, nullptr, 0xFFFFFFFF);
    }
    if (scaled)
        SetTextureFilters(0, 0, 0, 0);
}
