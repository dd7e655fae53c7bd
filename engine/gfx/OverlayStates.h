// The render states that screens drawn over everything else share: colour
// blended by source alpha, and no alpha test, fog, lighting, specular or
// depth test. Each screen adds what is its own (depth writes, culling, its
// samplers).
#pragma once

#include "platform/d3d9/D3D9.h"

void SetOverlayStates(IDirect3DDevice9* device);
