#include "dungeon/menu/MenuGrid.h"

#include "core/ScreenLayout.h"
#include "gamedata/Int32Range.h"

namespace {

constexpr double kColumnWidth = 18.0;
constexpr double kRowHeight = 21.6;

} // namespace

int32_t MenuRowHeight()
{
    return TruncateToInt32(kRowHeight * g_ScreenScale);
}

int32_t MenuColumnX(double column)
{
    return ClampToInt32(int64_t{g_ScreenRect.left} + TruncateToInt32(column * kColumnWidth * g_ScreenScale));
}

int32_t MenuRowY(int32_t row)
{
    return ClampToInt32(int64_t{g_ScreenRect.top} + int64_t{row} * MenuRowHeight());
}

int32_t MenuTitledListY(int32_t row)
{
    return ClampToInt32(int64_t{g_ScreenRect.top} + TruncateToInt32(kRowHeight * g_ScreenScale * (row + 1.25)));
}

int32_t MenuColumnsWidth(double columns)
{
    return TruncateToInt32(columns * kColumnWidth * g_ScreenScale);
}
