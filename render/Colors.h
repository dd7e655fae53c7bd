// Packing floating-point colours and premultiplying packed ones.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"

// Each channel times 255, truncated and clamped to 0..255 (a NaN gives 0).
D3DCOLOR ColorToARGB(const D3DXCOLOR& color);

// Red, green and blue scaled by alpha / 255 (truncating); alpha kept.
D3DCOLOR PremultiplyAlpha(D3DCOLOR color);

// The four channels of a packed colour as floats, red, green, blue, alpha,
// each byte x 0.003921569 (the order tracks animate them in).
void UnpackColor(D3DCOLOR color, float* rgba);

// A float 0..1 as a byte, truncated and clamped (a NaN gives 0).
DWORD UnitToByte(float value);
