// DDS files with uncompressed pixels (32-bit ARGB/XRGB and 16-bit 565, 1555
// and 4444); only the top level is read.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/d3d9/D3D9Types.h"

namespace platform::d3dx9 {

struct DdsLayout {
    UINT width = 0;
    UINT height = 0;
    UINT levels = 1;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    // Where level 0 starts in the file.
    size_t offset = 0;
};

// False for a damaged file, a format not listed above, or a picture larger
// than a texture may be.
bool ReadDdsLayout(const void* data, size_t size, DdsLayout* layout);
bool DecodeDds(const void* data, size_t size, std::vector<D3DCOLOR>* pixels);

} // namespace platform::d3dx9
