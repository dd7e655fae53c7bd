// The sampler and texture-stage states the shell's 2D screens (title, staff
// roll) draw their pictures with: point filtering at a screen scale of
// exactly 1 (texels land on pixels), else linear, clamped, and the
// picture's colour and alpha modulated by the vertex colour.
#pragma once

#include "platform/d3d9/D3D9.h"

void SetScreenPictureStates(IDirect3DDevice9* device);
