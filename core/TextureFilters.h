// Texture filtering of the sampler stages from the settings' filter codes.
#pragma once

#include "platform/d3d9/D3D9.h"

struct TextureFilter {
    D3DTEXTUREFILTERTYPE type;
    DWORD maxAnisotropy; // 1 unless anisotropic
};

// 0 point, 1 linear, n >= 2 anisotropic with 2^(n-1).
TextureFilter TextureFilterFor(int code);

// Sets minification and magnification of the stages first..last, and the
// larger of the two anisotropies.
void SetTextureFilters(DWORD first, DWORD last, int minFilter, int magFilter);
