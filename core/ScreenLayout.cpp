/*
 * Fits the 800 x 600 logical screen into a back buffer with one scale for both axes, centred on
 * the side that has room left.
 */
#include "core/ScreenLayout.h"

#include <algorithm>

double g_ScreenScale = 1.0;
RECT g_ScreenRect = {0, 0, 800, 600};
int g_BaseFontSize = 20;

ScreenLayout ComputeScreenLayout(int width, int height)
{
    ScreenLayout layout{};
    // For 1920 x 1080 this is min(2.4, 1.8) = 1.8, giving a 1440 x 1080 rect at left 240 and font
    // size 36.
    layout.scale = std::min(width / 800.0, height / 600.0);
    layout.baseFontSize = static_cast<int>(20 * layout.scale);
    const LONG scaledWidth = static_cast<LONG>(800 * layout.scale);
    const LONG scaledHeight = static_cast<LONG>(600 * layout.scale);
    const LONG left = (width - scaledWidth) / 2;
    const LONG top = (height - scaledHeight) / 2;
    layout.rect = {left, top, left + scaledWidth, top + scaledHeight};
    return layout;
}
