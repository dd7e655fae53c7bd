// Packing floating-point colours and premultiplying packed ones.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"

// Each channel times 255, truncated and clamped to 0..255 (a NaN gives 0).
D3DCOLOR ColorToARGB(const D3DXCOLOR& color);

// Red, green and blue scaled by alpha / 255 (truncating); alpha kept.
D3DCOLOR PremultiplyAlpha(D3DCOLOR color);
