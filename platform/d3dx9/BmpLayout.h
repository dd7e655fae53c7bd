// The BMP family's shared part: where a BMP's headers say its palette and
// pixels lie and how its pixels are stored, read by the uncompressed
// (BmpCodec) and run-length (BmpRunLength) readers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/d3dx9/BitFields.h"
#include "platform/d3dx9/PictureCodecs.h"

namespace platform::d3dx9 {

enum class BmpStorage { kRows, kRunLength8, kRunLength4 };

struct BmpLayout {
    PictureHeader header;
    BmpStorage storage = BmpStorage::kRows;
    bool topDown = false;
    uint32_t bits = 0;
    // Pixels of 16 bits and more: their channels. With an alpha channel, a
    // picture whose alpha is all zero was written without it and is opaque.
    BitFields fields;
    // Pictures of 8 bits and less: every index's colour, black past a short
    // palette, as in an unset entry.
    std::array<D3DCOLOR, 256> palette{};
    size_t pixelOffset = 0;
    size_t rowBytes = 0; // stored rows: with their padding to four bytes
};

// Windows headers (40 bytes and more, up to V5) and OS/2 1.x headers
// (12 bytes, 3-byte palette entries); false, logged, when damaged or of a
// kind not read.
bool ReadBmpLayout(const uint8_t* data, size_t size, BmpLayout* layout);

// RLE8 and RLE4 pixels into image->pixels (width x height); false, logged,
// for damaged runs.
bool DecodeBmpRunLength(const uint8_t* data, size_t size, const BmpLayout& layout, ArgbImage* image);

} // namespace platform::d3dx9
