// Rows of pixels converted between a Direct3D format and 32-bit ARGB
// (D3DCOLOR), the form every D3DX image operation works in.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9Types.h"

namespace platform::d3dx9 {

// True for the formats the converters below handle.
bool IsConvertibleFormat(D3DFORMAT format);
// Bytes of one pixel of a convertible format.
UINT PixelBytes(D3DFORMAT format);

void ReadArgbRow(D3DFORMAT format, const uint8_t* in, D3DCOLOR* out, UINT width);
void WriteArgbRow(D3DFORMAT format, const D3DCOLOR* in, uint8_t* out, UINT width);

} // namespace platform::d3dx9
