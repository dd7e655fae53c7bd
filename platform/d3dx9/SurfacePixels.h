// Reading and writing the pixels of any colour surface of the device as
// ARGB, whatever its pool: D3DX works below the locking rules.
#pragma once

#include "platform/d3dx9/ImageDecode.h"

namespace platform::d3dx9 {

// D3DERR_INVALIDCALL for a surface not of this device layer, a depth
// surface, or a format the converters do not handle.
HRESULT ReadSurfacePixels(IDirect3DSurface9* surface, ArgbImage* image);
// Writes the image into the area (the image's size) of the surface.
HRESULT WriteSurfacePixels(IDirect3DSurface9* surface, const RECT& area, const ArgbImage& image);
// Copies the whole of one surface into another of the same format and size
// byte for byte, so any format of the layer (float and compressed ones too)
// comes through unchanged; D3DERR_INVALIDCALL when they do not match.
HRESULT CopySurfaceBytes(IDirect3DSurface9* source, IDirect3DSurface9* destination);
// The surface's size, or false.
bool SurfaceSize(IDirect3DSurface9* surface, UINT* width, UINT* height);

} // namespace platform::d3dx9
