// Picture files held in memory, decoded to 32-bit ARGB.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/d3dx9/D3DX9Tex.h"

namespace platform::d3dx9 {

// Pixels as D3DCOLOR, top row first.
struct ArgbImage {
    UINT width = 0;
    UINT height = 0;
    std::vector<D3DCOLOR> pixels;
};

// The largest side a picture may have: that of the largest texture.
constexpr UINT kMaxImageSide = 8192;

// False (with a platform log line) for data that is not a picture this
// layer reads, is damaged, or is larger than kMaxImageSide on a side.
bool ReadImageInfo(const void* data, size_t size, D3DXIMAGE_INFO* info);
bool DecodeImage(const void* data, size_t size, ArgbImage* image, D3DXIMAGE_INFO* info);

} // namespace platform::d3dx9
