/*
 * Recognises an uncompressed DDS picture held in memory and turns its top level into ARGB pixels.
 * The header check matches the colour masks against a small table to find the format, and confirms
 * that the data holds all of level 0 before it reports a layout. Decoding runs the same check
 * first, leaves the pixel array untouched when it fails, and otherwise converts row by row into a
 * tightly packed array.
 */
#include "platform/d3dx9/DdsFile.h"

#include <cstring>

#include "platform/d3dx9/ImageDecode.h"
#include "platform/d3dx9/PixelFormats.h"

namespace platform::d3dx9 {
namespace {

constexpr size_t kHeaderSize = 128; // "DDS " and the 124-byte header
constexpr DWORD kPixelFormatRgb = 0x40;
constexpr DWORD kPixelFormatAlpha = 0x1;

DWORD Field(const uint8_t* bytes, size_t offset)
{
    DWORD value;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

struct MaskedFormat {
    D3DFORMAT format;
    DWORD bits;
    DWORD red, green, blue, alpha;
};

const MaskedFormat kMaskedFormats[] = {
    {D3DFMT_A8R8G8B8, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
    {D3DFMT_X8R8G8B8, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
    {D3DFMT_R5G6B5, 16, 0xF800, 0x07E0, 0x001F, 0},
    {D3DFMT_A1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
    {D3DFMT_X1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F, 0},
    {D3DFMT_A4R4G4B4, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
};

} // namespace

bool ReadDdsLayout(const void* data, size_t size, DdsLayout* layout)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (size < kHeaderSize || std::memcmp(bytes, "DDS ", 4) != 0 || Field(bytes, 4) != 124 ||
        Field(bytes, 76) != 32)
        return false;
    const DWORD flags = Field(bytes, 80);
    if ((flags & kPixelFormatRgb) == 0)
        return false;
    // The alpha mask counts only when the header's flag says so; otherwise it is taken as 0, which
    // is what selects the X formats over the A formats with the same colour masks.
    const DWORD alpha = (flags & kPixelFormatAlpha) ? Field(bytes, 104) : 0;
    const MaskedFormat* found = nullptr;
    for (const MaskedFormat& candidate : kMaskedFormats) {
        if (candidate.bits == Field(bytes, 88) && candidate.red == Field(bytes, 92) &&
            candidate.green == Field(bytes, 96) && candidate.blue == Field(bytes, 100) && candidate.alpha == alpha)
            found = &candidate;
    }
    layout->height = Field(bytes, 12);
    layout->width = Field(bytes, 16);
    if (found == nullptr || layout->width == 0 || layout->height == 0 || layout->width > kMaxImageSide ||
        layout->height > kMaxImageSide)
        return false;
    // Only level 0 has to be present: 64 x 32 at 16 bits needs 4096 bytes after the header, so a
    // file of at least 4224.
    const size_t levelBytes = static_cast<size_t>(layout->width) * layout->height * (found->bits / 8);
    if (size - kHeaderSize < levelBytes)
        return false;
    layout->format = found->format;
    // A level count of 0 means a single level.
    layout->levels = Field(bytes, 28) > 0 ? Field(bytes, 28) : 1;
    layout->offset = kHeaderSize;
    return true;
}

bool DecodeDds(const void* data, size_t size, std::vector<D3DCOLOR>* pixels)
{
    DdsLayout layout;
    if (!ReadDdsLayout(data, size, &layout))
        return false;
    const UINT rowBytes = layout.width * PixelBytes(layout.format);
    pixels->resize(static_cast<size_t>(layout.width) * layout.height);
    const auto* rows = static_cast<const uint8_t*>(data) + layout.offset;
    for (UINT y = 0; y < layout.height; ++y)
        ReadArgbRow(layout.format, rows + static_cast<size_t>(y) * rowBytes,
                    pixels->data() + static_cast<size_t>(y) * layout.width, layout.width);
    return true;
}

} // namespace platform::d3dx9
