// The TGA family's shared part: what a TGA's header says, read by TgaCodec,
// and how its stored values become colours, read by TgaPixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3dx9/PictureCodecs.h"

namespace platform::d3dx9 {

enum TgaKind : uint32_t { kTgaColourMapped = 1, kTgaTrueColour = 2, kTgaGrey = 3 };

struct TgaLayout {
    PictureHeader header;
    TgaKind kind = kTgaTrueColour;
    bool runLength = false;
    bool topDown = false;
    bool rightToLeft = false;
    // Each pixel's stored value: a colour-map index of 8 or 16 bits, a
    // colour of 15, 16, 24 or 32 bits, or an 8-bit grey level.
    uint32_t valueBits = 0;
    size_t valueBytes = 0;
    // 16-bit colours (pixels or map entries) hold 5-5-5 and, when the
    // header counts an attribute bit, alpha in their top bit.
    bool attributeAlpha = false;
    // Colour-mapped pictures: the map's entries and the index of its first.
    size_t mapOffset = 0;
    uint32_t mapFirst = 0;
    uint32_t mapEntries = 0;
    uint32_t mapEntryBits = 0;
    size_t pixelOffset = 0;
};

// False, logged, for a damaged header or a kind not read.
bool ReadTgaLayout(const uint8_t* data, size_t size, TgaLayout* layout);

// The pixels' colours in file order; false, logged, when the data ends
// before the picture does or an index lies outside the colour map.
bool ReadTgaPixels(const uint8_t* data, size_t size, const TgaLayout& layout, D3DCOLOR* out, size_t count);

} // namespace platform::d3dx9
