// BMP pictures: 1, 4 and 8-bit palettes, 16, 24 and 32-bit pixels (with bit
// fields of any masks), in rows or run-length encoded (BmpRunLength),
// bottom-up or top-down. BmpLayout reads the headers.
#include "platform/d3dx9/BmpLayout.h"

namespace platform::d3dx9 {
namespace {

void ReadPaletteRow(const uint8_t* row, const BmpLayout& layout, D3DCOLOR* out)
{
    // Bits is 1, 4 or 8 here, so pixels never straddle bytes.
    const uint32_t perByte = 8 / layout.bits;
    const uint32_t mask = (1u << layout.bits) - 1;
    for (UINT x = 0; x < layout.header.width; ++x) {
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0.
        const uint32_t shift = 8 - layout.bits * (x % perByte + 1);
        out[x] = layout.palette[(row[x / perByte] >> shift) & mask];
    }
}

void ReadMaskedRow(const uint8_t* row, const BmpLayout& layout, D3DCOLOR* out)
{
    // ReadStorage lets only 16, 24 and 32 bits get this far, so the division is exact.
    const int bytes = static_cast<int>(layout.bits / 8);
    for (UINT x = 0; x < layout.header.width; ++x)
        out[x] = BitFieldsColour(layout.fields, LittleEndian(row + static_cast<size_t>(x) * bytes, bytes));
}

void ReadRows(const uint8_t* data, const BmpLayout& layout, ArgbImage* image)
{
    const UINT width = layout.header.width;
    const UINT height = layout.header.height;
    image->pixels.resize(static_cast<size_t>(width) * height);
    for (UINT y = 0; y < height; ++y) {
        // ReadBmpLayout has already checked that rowBytes times height fits behind pixelOffset, so
        // rows are read without further bounds checks.
        const uint8_t* row = data + layout.pixelOffset + layout.rowBytes * y;
        // Bottom-up files store the last row first: with height 3, file row 0 lands in image row
        // 2.
        D3DCOLOR* out = image->pixels.data() + static_cast<size_t>(layout.topDown ? y : height - 1 - y) * width;
        if (layout.bits <= 8)
            ReadPaletteRow(row, layout, out);
        else
            ReadMaskedRow(row, layout, out);
    }
}

// Pictures with alpha whose alpha is all zero were written without it.
void MakeOpaqueIfAlphaUnused(ArgbImage* image)
{
    // A single pixel with non-zero alpha keeps the whole picture's alpha as stored.
    for (D3DCOLOR pixel : image->pixels) {
        if ((pixel >> 24) != 0)
            return;
    }
    for (D3DCOLOR& pixel : image->pixels)
        pixel |= 0xFF000000;
}

} // namespace

bool ReadBmpHeader(const uint8_t* data, size_t size, PictureHeader* header)
{
    // Runs the same header checks as DecodeBmp but decodes no pixels; header is written only on
    // success.
    BmpLayout layout;
    if (!ReadBmpLayout(data, size, &layout))
        return false;
    *header = layout.header;
    return true;
}

bool DecodeBmp(const uint8_t* data, size_t size, ArgbImage* image)
{
    BmpLayout layout;
    if (!ReadBmpLayout(data, size, &layout))
        return false;
    if (layout.storage == BmpStorage::kRows) {
        ReadRows(data, layout, image);
    } else if (!DecodeBmpRunLength(data, size, layout, image)) {
        // The run-length decoder fills the pixels before it reads any run, so a failure would
        // otherwise leave a partial picture behind.
        image->pixels.clear();
        return false;
    }
    if (layout.bits > 8 && layout.fields.hasAlpha)
        MakeOpaqueIfAlphaUnused(image);
    image->width = layout.header.width;
    image->height = layout.header.height;
    return true;
}

} // namespace platform::d3dx9
