// Reading a drawn surface back as RGBA pixels: the screenshot of headless
// runs and the picture that pixel tests compare.
#pragma once

#include "platform/d3d9/D3D9.h"
#include "platform/os/PngFile.h"

namespace platform::d3d9 {

// The surface (a render target, the back buffer, or one in system memory) in
// A8R8G8B8, X8R8G8B8 (read as opaque), R5G6B5, X1R5G5B5, A1R5G5B5 or
// A4R4G4B4.
HRESULT CaptureSurface(IDirect3DDevice9* device, IDirect3DSurface9* surface, RgbaImage* image);
// The back buffer as drawn, written as a PNG file; false when it cannot be
// read or written.
bool WriteBackBufferPng(IDirect3DDevice9* device, const std::string& path);

} // namespace platform::d3d9
