// The texture filters the other page offers: point (0), linear (1) and
// anisotropic 2^(n-1) (2..5), each only when the device can filter that way.
#pragma once

#include <vector>

#include "platform/d3d9/D3D9.h"

std::vector<int> TextureFilterChoices(const D3DCAPS9& caps, bool magnification);
const char* TextureFilterName(int code);
