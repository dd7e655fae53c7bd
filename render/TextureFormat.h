// The texture format that suits the display for a picture's own format:
// 16-bit displays get 16-bit formats, palettes become A8R8G8B8 elsewhere.
#pragma once

#include "platform/d3d9/D3D9Types.h"

D3DFORMAT TextureFormatForDisplay(D3DFORMAT backBuffer, D3DFORMAT image);

// The picture file's format mapped for the device's back buffer; 0 when the
// file cannot be read or recognised.
D3DFORMAT ChooseTextureFormat(const char* path);
