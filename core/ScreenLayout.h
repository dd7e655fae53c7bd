// Where the 800 x 600 logical screen lies in the back buffer.
#pragma once

#include "platform/win32/Types.h"

struct ScreenLayout {
    double scale;     // min(width / 800, height / 600)
    RECT rect;        // the logical screen scaled and centred
    int baseFontSize; // 20 x scale, truncated
};

ScreenLayout ComputeScreenLayout(int backBufferWidth, int backBufferHeight);

extern double g_ScreenScale;
extern RECT g_ScreenRect;
extern int g_BaseFontSize;
