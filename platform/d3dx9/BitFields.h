// Colour channels packed into a pixel word under masks, as BMP bit fields
// and 16-bit TGA pixels hold them.
#pragma once

#include <cstdint>

#include "platform/d3dx9/ImageDecode.h"

namespace platform::d3dx9 {

// One channel: its mask, and each of its values (brought down to at most
// eight bits) widened to eight bits.
struct ChannelField {
    uint32_t mask = 0;
    uint32_t shift = 0;   // of the mask's lowest bit
    uint32_t narrow = 0;  // bits dropped from a channel wider than eight
    uint8_t eightBit[256] = {};
};

struct BitFields {
    ChannelField red, green, blue, alpha;
    bool hasAlpha = false;
};

// False for masks that are not one run of bits each, reach past a pixel of
// pixelBits, overlap each other, or hold no colour at all.
bool MakeBitFields(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, uint32_t pixelBits,
                   BitFields* fields);

// The pixel as ARGB, opaque without an alpha mask.
inline D3DCOLOR BitFieldsColour(const BitFields& fields, uint32_t pixel)
{
    auto channel = [pixel](const ChannelField& field) -> D3DCOLOR {
        return field.eightBit[((pixel & field.mask) >> field.shift) >> field.narrow];
    };
    const D3DCOLOR alpha = fields.hasAlpha ? channel(fields.alpha) : 0xFF;
    return (alpha << 24) | (channel(fields.red) << 16) | (channel(fields.green) << 8) | channel(fields.blue);
}

} // namespace platform::d3dx9
