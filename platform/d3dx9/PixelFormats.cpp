/*
 * Converts rows of pixels between Direct3D formats and 32-bit ARGB, one pixel at a time. Reading
 * widens narrow channels to eight bits and fills in what a format lacks; writing narrows them
 * again or reduces colour to grey. PixelBytes decides which formats count as convertible, so its
 * list has to agree with the switches in ReadArgbRow and WriteArgbRow. Nothing checks buffer
 * sizes: a caller must supply width times PixelBytes bytes on the format side and width colours on
 * the other.
 */
#include "platform/d3dx9/PixelFormats.h"

#include <cstring>

namespace platform::d3dx9 {
namespace {

// Expands a channel of the given bit width to eight bits, rounding.
uint32_t Expand(uint32_t value, int bits)
{
    const uint32_t max = (1u << bits) - 1;
    // Half of max is added to round to nearest. For 5 bits, 16 becomes 4095 / 31 = 132 and 31
    // becomes 255, so full intensity stays full.
    return (value * 255 + max / 2) / max;
}

// Narrows an eight-bit channel to the given width, rounding.
uint32_t Narrow(uint32_t value, int bits)
{
    const uint32_t max = (1u << bits) - 1;
    // Brings expanded values back to where they came from: 132 at 5 bits gives 4219 / 255 = 16.
    return (value * max + 127) / 255;
}

uint16_t Load16(const uint8_t* in)
{
    uint16_t word;
    // Copied rather than cast, since a row need not be aligned. The bytes are taken in the
    // machine's own order.
    std::memcpy(&word, in, 2);
    return word;
}

uint32_t Load32(const uint8_t* in)
{
    uint32_t word;
    std::memcpy(&word, in, 4);
    return word;
}

// Channels are not masked, so each must be at most 255 or it spills into its neighbour.
D3DCOLOR Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// The grey level of a colour (ITU-R BT.601 weights).
uint32_t Luminance(D3DCOLOR color)
{
    // The weights add up to 1000 and 500 rounds, so white stays 255 and pure red gives 76745 /
    // 1000 = 76.
    return (((color >> 16) & 0xFF) * 299 + ((color >> 8) & 0xFF) * 587 + (color & 0xFF) * 114 + 500) / 1000;
}

} // namespace

// Relies on PixelBytes returning 0 for a format it does not list.
bool IsConvertibleFormat(D3DFORMAT format) { return PixelBytes(format) != 0; }

UINT PixelBytes(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8: return 4;
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8L8: return 2;
    case D3DFMT_A8:
    case D3DFMT_L8: return 1;
    default: return 0;
    }
}

void ReadArgbRow(D3DFORMAT format, const uint8_t* in, D3DCOLOR* out, UINT width)
{
    for (UINT x = 0; x < width; ++x) {
        uint32_t w = 0;
        switch (format) {
        case D3DFMT_A8R8G8B8: out[x] = Load32(in + x * 4); break;
        case D3DFMT_X8R8G8B8: out[x] = Load32(in + x * 4) | 0xFF000000u; break;
        case D3DFMT_A8B8G8R8:
        case D3DFMT_X8B8G8R8:
            w = Load32(in + x * 4);
            // Red sits in the low byte here, so red and blue trade places. The X format ignores
            // its top byte and reads as opaque.
            out[x] = Argb(format == D3DFMT_A8B8G8R8 ? w >> 24 : 255, w & 0xFF, (w >> 8) & 0xFF, (w >> 16) & 0xFF);
            break;
        // The bytes lie in memory as blue, green, red.
        case D3DFMT_R8G8B8: out[x] = Argb(255, in[x * 3 + 2], in[x * 3 + 1], in[x * 3]); break;
        case D3DFMT_R5G6B5:
            w = Load16(in + x * 2);
            // For example, 0xF800 has 31 in its red bits and becomes 0xFFFF0000.
            out[x] = Argb(255, Expand(w >> 11, 5), Expand((w >> 5) & 63, 6), Expand(w & 31, 5));
            break;
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
            w = Load16(in + x * 2);
            // The single alpha bit gives 0 or 255. 0x7C00 is transparent red as A1R5G5B5 and
            // opaque red as X1R5G5B5.
            out[x] = Argb(format == D3DFMT_A1R5G5B5 && (w & 0x8000) == 0 ? 0 : 255, Expand((w >> 10) & 31, 5),
                          Expand((w >> 5) & 31, 5), Expand(w & 31, 5));
            break;
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4:
            w = Load16(in + x * 2);
            // Expanding four bits multiplies by 17, so 8 becomes 136 and 15 becomes 255.
            out[x] = Argb(format == D3DFMT_A4R4G4B4 ? Expand(w >> 12, 4) : 255, Expand((w >> 8) & 15, 4),
                          Expand((w >> 4) & 15, 4), Expand(w & 15, 4));
            break;
        case D3DFMT_A8L8: out[x] = Argb(in[x * 2 + 1], in[x * 2], in[x * 2], in[x * 2]); break;
        // Alpha alone, with black as the colour.
        case D3DFMT_A8: out[x] = static_cast<D3DCOLOR>(in[x]) << 24; break;
        case D3DFMT_L8: out[x] = Argb(255, in[x], in[x], in[x]); break;
        default: out[x] = 0; break;
        }
    }
}

// Cases that end in break leave a packed word for the store below the switch; those that end in
// continue have written their own bytes, or nothing, and go on to the next pixel.
void WriteArgbRow(D3DFORMAT format, const D3DCOLOR* in, uint8_t* out, UINT width)
{
    for (UINT x = 0; x < width; ++x) {
        const D3DCOLOR c = in[x];
        const uint32_t a = c >> 24;
        const uint32_t r = (c >> 16) & 0xFF;
        const uint32_t g = (c >> 8) & 0xFF;
        const uint32_t b = c & 0xFF;
        uint32_t word = 0;
        switch (format) {
        case D3DFMT_A8R8G8B8: word = c; break;
        // Unused bits are written as ones, so the pixel also reads as opaque where they are taken
        // for alpha.
        case D3DFMT_X8R8G8B8: word = c | 0xFF000000u; break;
        case D3DFMT_A8B8G8R8: word = (a << 24) | (b << 16) | (g << 8) | r; break;
        case D3DFMT_X8B8G8R8: word = 0xFF000000u | (b << 16) | (g << 8) | r; break;
        case D3DFMT_R8G8B8:
            out[x * 3] = static_cast<uint8_t>(b);
            out[x * 3 + 1] = static_cast<uint8_t>(g);
            out[x * 3 + 2] = static_cast<uint8_t>(r);
            continue;
        case D3DFMT_R5G6B5: word = (Narrow(r, 5) << 11) | (Narrow(g, 6) << 5) | Narrow(b, 5); break;
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
            // Alpha is rounded to one bit: 127 clears it and 128 sets it.
            word = ((format == D3DFMT_X1R5G5B5 || a >= 128) ? 0x8000u : 0) | (Narrow(r, 5) << 10) |
                   (Narrow(g, 5) << 5) | Narrow(b, 5);
            break;
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4:
            word = ((format == D3DFMT_A4R4G4B4 ? Narrow(a, 4) : 15) << 12) | (Narrow(r, 4) << 8) |
                   (Narrow(g, 4) << 4) | Narrow(b, 4);
            break;
        case D3DFMT_A8L8:
            out[x * 2] = static_cast<uint8_t>(Luminance(c));
            out[x * 2 + 1] = static_cast<uint8_t>(a);
            continue;
        case D3DFMT_A8: out[x] = static_cast<uint8_t>(a); continue;
        case D3DFMT_L8: out[x] = static_cast<uint8_t>(Luminance(c)); continue;
        // An unlisted format leaves the output untouched.
        default: continue;
        }
        // Only 4-byte and 2-byte formats get here. For the latter, the first two bytes of the word
        // are its low half on a little-endian machine.
        if (PixelBytes(format) == 4)
            std::memcpy(out + x * 4, &word, 4);
        else
            std::memcpy(out + x * 2, &word, 2);
    }
}

} // namespace platform::d3dx9
