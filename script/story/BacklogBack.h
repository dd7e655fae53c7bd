// The backlog's dark back over the whole screen area and its highlighted row.
#pragma once

#include "platform/win32/Types.h"

// The alpha byte of a fade-scaled alpha (0..255, cut to a whole number).
DWORD BacklogAlphaByte(double alpha);

// The back (black at alpha 128 x fade) with row `highlight` of the four
// (colour 0x0000a0 at alpha 192 x fade, added) blended once per pixel: the
// picture and alphas the back drawn first and the row added over it leave.
// Leaves alpha blending on, from source alpha to its inverse.
void DrawBacklogBack(const RECT& area, int highlight, double fade);
