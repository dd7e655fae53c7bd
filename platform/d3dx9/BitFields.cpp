/*
 * Turns channel masks into tables that bring each channel of a pixel to eight bits by lookup.
 * MakeBitFields checks all four masks before it builds a table, so a refusal leaves the output
 * untouched.
 */
#include "platform/d3dx9/BitFields.h"

#include <bit>

namespace platform::d3dx9 {
namespace {

// A mask of one run of bits inside the pixel, or of none.
bool IsOneRun(uint32_t mask, uint32_t pixelBits)
{
    // Shifting by 32 would be undefined, and no mask can reach past 32 bits.
    if (pixelBits < 32 && (mask >> pixelBits) != 0)
        return false;
    // 0x7C00 comes down to 0x1F, and 0x1F & 0x20 is 0; a gap, as in binary 101, leaves a bit set.
    const uint32_t run = mask == 0 ? 0 : mask >> std::countr_zero(mask);
    return (run & (run + 1)) == 0;
}

void MakeField(uint32_t mask, ChannelField* field)
{
    field->mask = mask;
    if (mask == 0)
        return; // every value reads 0
    field->shift = static_cast<uint32_t>(std::countr_zero(mask));
    const auto bits = static_cast<uint32_t>(std::popcount(mask));
    // Ten bits drop their low two, which keeps the index within eightBit's 256 entries.
    field->narrow = bits > 8 ? bits - 8 : 0;
    const uint32_t max = (1u << (bits - field->narrow)) - 1;
    // Widened with rounding, as PixelFormats widens 16-bit texels.
    for (uint32_t value = 0; value <= max; ++value)
        field->eightBit[value] = static_cast<uint8_t>((value * 255 + max / 2) / max);
}

} // namespace

bool MakeBitFields(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, uint32_t pixelBits,
                   BitFields* fields)
{
    for (uint32_t mask : {red, green, blue, alpha}) {
        if (!IsOneRun(mask, pixelBits))
            return false;
    }
    if ((red | green | blue) == 0 || (red & green) != 0 || (red & blue) != 0 || (green & blue) != 0 ||
        ((red | green | blue) & alpha) != 0)
        return false;
    MakeField(red, &fields->red);
    MakeField(green, &fields->green);
    MakeField(blue, &fields->blue);
    MakeField(alpha, &fields->alpha);
    fields->hasAlpha = alpha != 0;
    return true;
}

} // namespace platform::d3dx9
