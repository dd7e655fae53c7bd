/*
 * Derives the message window's layout by plain arithmetic; g_MessageGeometry holds its defaults
 * until ComputeMessageGeometry fills it.
 */
#include "script/story/MessageGeometry.h"

#include <algorithm>

#include "core/ScreenLayout.h"

MessageGeometry g_MessageGeometry;

MessageGeometry MakeMessageGeometry(int fontHeight, double scale, const RECT& area)
{
    MessageGeometry g;
    g.fontHeight = fontHeight;
    g.lineCell = 22 * fontHeight / 20;
    g.lineHeight = static_cast<int>(kLineSpacing * g.lineCell);
    g.indicatorX = area.right - 56 * scale;
    g.indicatorY = area.bottom - 28 * scale;
    g.nameX = static_cast<int>(80 * scale) - g.lineCell;
    // With font size 32 and a bottom of 600, lineHeight is 48 and lift is -24 - 192 = -216, which
    // puts textTop at 384 and nameRow at 353.
    const int lift = static_cast<int>(-kLineSpacing * g.lineCell) / 2 - 4 * g.lineHeight;
    g.textTop = area.bottom + lift;
    g.nameRow = 22 * fontHeight / 40 + lift + area.bottom - g.lineHeight;
    g.planeTop = std::min(g.textTop, g.nameRow);
    g.area = area;
    g.scale = scale;
    return g;
}

bool ComputeMessageGeometry()
{
    g_MessageGeometry = MakeMessageGeometry(g_BaseFontSize, g_ScreenScale, g_ScreenRect);
    return false;
}
