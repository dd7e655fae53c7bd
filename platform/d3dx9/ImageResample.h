// Scaling ARGB pictures with the D3DX filters, colour keys and mip levels.
#pragma once

#include "platform/d3dx9/ImageDecode.h"

namespace platform::d3dx9 {

// The area of the source scaled to width x height. D3DX_FILTER_NONE copies
// unscaled from the top-left corner (transparent black beyond the source),
// POINT takes the nearest pixel, every other filter interpolates linearly
// between pixel centres.
ArgbImage Resample(const ArgbImage& source, const RECT& area, UINT width, UINT height, DWORD filter);

// The next mip level, in the picture's own pixels: each pixel the mean of up
// to 2 x 2 pixels.
void HalveImage(ArgbImage* image);

// Pixels of exactly the key colour become transparent black.
void ApplyColorKey(ArgbImage* image, D3DCOLOR key);

} // namespace platform::d3dx9
