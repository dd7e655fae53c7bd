// The curtain of _curtain: black bars over the margins beside (or above and
// below) the game area, closing or opening over half a second.
#pragma once

#include "platform/d3d9/D3D9Types.h"
#include "platform/win32/Types.h"

struct CurtainBar {
    float rect[4]; // left, top, right, bottom
};

struct Curtain {
    int count = 0; // 0 or 2 bars
    CurtainBar bars[2];
    D3DCOLOR color = 0; // black with the curtain's alpha
};

// t is the curtain clock (seconds left), closing its direction. Times above
// half a second count as fully open (opening) or not yet closing (closing).
Curtain ComputeCurtain(double t, bool closing, const RECT& area, int screenWidth, int screenHeight);

void DrawCurtainBars(double t, bool closing, const RECT& area, int screenWidth, int screenHeight);
