// TGA pictures: colour-mapped (8 or 16-bit indices into 15, 16, 24 or 32-bit
// entries), true colour (15, 16, 24 and 32-bit) and greyscale (8-bit), plain
// or run-length encoded, stored bottom-up unless the origin bit says
// top-down, and left to right unless the other origin bit says otherwise.
// TGA files have no signature, so the header is checked field by field.
#include <algorithm>

#include "platform/d3dx9/TgaLayout.h"

namespace platform::d3dx9 {
namespace {

constexpr size_t kHeaderSize = 18;
constexpr uint8_t kRunLength = 8;
constexpr uint8_t kAttributeBits = 0x0F;
constexpr uint8_t kRightToLeft = 0x10;
constexpr uint8_t kTopDown = 0x20;

bool IsColourBits(uint32_t bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

bool BitsFit(uint32_t kind, uint32_t bits, uint32_t colourMapType, uint32_t mapEntryBits)
{
    switch (kind) {
    case kTgaColourMapped: return colourMapType == 1 && (bits == 8 || bits == 16) && IsColourBits(mapEntryBits);
    case kTgaTrueColour: return IsColourBits(bits);
    case kTgaGrey: return bits == 8;
    default: return false;
    }
}

// Channels as PictureHeader counts them for colours of that many bits.
int ColourChannels(uint32_t bits, bool attributeAlpha)
{
    return bits == 32 || (bits == 16 && attributeAlpha) ? 4 : 3;
}

} // namespace

bool ReadTgaLayout(const uint8_t* data, size_t size, TgaLayout* layout)
{
    if (size < kHeaderSize)
        return RefusePicture("not a picture file");
    const uint8_t colourMapType = data[1];
    const uint32_t kind = data[2] & ~kRunLength;
    const uint32_t mapEntryBits = data[7];
    const uint32_t bits = data[16];
    const uint8_t descriptor = data[17];
    if (colourMapType > 1 || !BitsFit(kind, bits, colourMapType, mapEntryBits))
        return RefusePicture("not a picture file, or an unsupported TGA variant");
    const UINT width = LittleEndian(data + 12, 2);
    const UINT height = LittleEndian(data + 14, 2);
    if (!CheckPictureSize(width, height))
        return false;
    layout->kind = static_cast<TgaKind>(kind);
    layout->runLength = (data[2] & kRunLength) != 0;
    layout->topDown = (descriptor & kTopDown) != 0;
    layout->rightToLeft = (descriptor & kRightToLeft) != 0;
    layout->valueBits = bits;
    layout->valueBytes = (bits + 7) / 8;
    layout->attributeAlpha = (descriptor & kAttributeBits) != 0;
    layout->mapFirst = LittleEndian(data + 3, 2);
    layout->mapEntries = colourMapType != 0 ? LittleEndian(data + 5, 2) : 0;
    layout->mapEntryBits = mapEntryBits;
    if (kind == kTgaColourMapped && layout->mapEntries == 0)
        return RefusePicture("damaged TGA colour map");
    const int channels = kind == kTgaGrey           ? 1
                         : kind == kTgaColourMapped ? ColourChannels(mapEntryBits, layout->attributeAlpha)
                                                    : ColourChannels(bits, layout->attributeAlpha);
    layout->header = {width, height, channels};

    // The identification field and any colour map come before the pixels.
    layout->mapOffset = kHeaderSize + data[0];
    layout->pixelOffset = layout->mapOffset + static_cast<size_t>(layout->mapEntries) * ((mapEntryBits + 7) / 8);
    const size_t pixels = static_cast<size_t>(width) * height;
    // A run covers at most 128 pixels with one packet byte and one value.
    const size_t leastBytes =
        layout->runLength ? (pixels + 127) / 128 * (1 + layout->valueBytes) : pixels * layout->valueBytes;
    if (layout->pixelOffset > size || leastBytes > size - layout->pixelOffset)
        return RefusePicture("truncated TGA pixels");
    return true;
}

bool ReadTgaHeader(const uint8_t* data, size_t size, PictureHeader* header)
{
    TgaLayout layout;
    if (!ReadTgaLayout(data, size, &layout))
        return false;
    *header = layout.header;
    return true;
}

bool DecodeTga(const uint8_t* data, size_t size, ArgbImage* image)
{
    TgaLayout layout;
    if (!ReadTgaLayout(data, size, &layout))
        return false;
    const UINT width = layout.header.width;
    const UINT height = layout.header.height;
    image->pixels.resize(static_cast<size_t>(width) * height);
    if (!ReadTgaPixels(data, size, layout, image->pixels.data(), image->pixels.size())) {
        image->pixels.clear();
        return false;
    }
    const auto row = [image, width](UINT y) { return image->pixels.begin() + static_cast<ptrdiff_t>(y) * width; };
    if (!layout.topDown) {
        for (UINT y = 0; y < height / 2; ++y)
            std::swap_ranges(row(y), row(y + 1), row(height - 1 - y));
    }
    if (layout.rightToLeft) {
        for (UINT y = 0; y < height; ++y)
            std::reverse(row(y), row(y + 1));
    }
    image->width = width;
    image->height = height;
    return true;
}

} // namespace platform::d3dx9
