// Where the message window's parts lie, from the layout font size and the
// game area. x of names and text is counted from the game area's left edge
// (the text planes start there); everything else is window pixels.
#pragma once

#include "platform/win32/Types.h"

// 1.4 as a float: the line spacing factor as the window has always used it
// (a cell of 35 pixels gives lines of 48, not 49).
constexpr double kLineSpacing = static_cast<double>(1.4f);

struct MessageGeometry {
    int fontHeight = 0; // H, the layout font size
    int lineCell = 0;   // F = 22 H / 20, the message font's height
    int lineHeight = 0; // trunc(kLineSpacing x F)
    double indicatorX = 0.0;
    double indicatorY = 0.0;
    int nameX = 0; // also the text's left
    int textTop = 0;
    int nameRow = 0;
    int planeTop = 0; // T: the higher of the text top and the name row
    RECT area{};      // the game area
    double scale = 1.0;
};

MessageGeometry MakeMessageGeometry(int fontHeight, double scale, const RECT& area);

extern MessageGeometry g_MessageGeometry;

// Fills g_MessageGeometry from the screen layout. True only for a window
// drawn from a picture, which this program never builds.
bool ComputeMessageGeometry();
