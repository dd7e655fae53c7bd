// BMP pictures: Windows headers of 40 bytes or more, uncompressed, with 1, 4
// or 8-bit palettes or 24 and 32-bit pixels (32-bit also as bit fields in
// the usual byte order), bottom-up or top-down.
#include <cstdlib>

#include "platform/d3dx9/PictureCodecs.h"

namespace platform::d3dx9 {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;

struct BmpLayout {
    PictureHeader header;
    bool topDown = false;
    uint32_t bits = 0;
    uint32_t alphaMask = 0;
    size_t pixelOffset = 0;
    size_t rowBytes = 0;
    size_t paletteOffset = 0;
    size_t paletteEntries = 0;
};

bool AreUsualBitFields(const uint8_t* masks)
{
    return LittleEndian(masks, 4) == 0x00FF0000 && LittleEndian(masks + 4, 4) == 0x0000FF00 &&
           LittleEndian(masks + 8, 4) == 0x000000FF;
}

bool ReadLayout(const uint8_t* data, size_t size, BmpLayout* layout)
{
    if (size < kFileHeaderSize + kInfoHeaderSize)
        return RefusePicture("truncated BMP header");
    const uint8_t* info = data + kFileHeaderSize;
    const uint32_t infoSize = LittleEndian(info, 4);
    if (infoSize < kInfoHeaderSize || infoSize > size - kFileHeaderSize)
        return RefusePicture("unsupported or truncated BMP header");
    const int64_t width = static_cast<int32_t>(LittleEndian(info + 4, 4));
    const int64_t height = static_cast<int32_t>(LittleEndian(info + 8, 4));
    layout->bits = LittleEndian(info + 14, 2);
    const uint32_t compression = LittleEndian(info + 16, 4);
    if (width < 0)
        return RefusePicture("damaged BMP header");
    if (!CheckPictureSize(width, std::llabs(height)))
        return false;
    layout->topDown = height < 0;

    size_t afterHeader = kFileHeaderSize + infoSize;
    if (compression == kBitFields && layout->bits == 32) {
        // A 40-byte header is followed by the three masks; larger ones hold
        // them, and the alpha mask too from 56 bytes on.
        const size_t masksOffset = kFileHeaderSize + kInfoHeaderSize;
        if (infoSize == kInfoHeaderSize)
            afterHeader += 12;
        if (afterHeader > size || afterHeader < masksOffset + 12 || !AreUsualBitFields(data + masksOffset))
            return RefusePicture("unsupported BMP bit fields");
        layout->alphaMask = infoSize >= 56 ? LittleEndian(data + masksOffset + 12, 4) : 0;
        if (layout->alphaMask != 0 && layout->alphaMask != 0xFF000000)
            return RefusePicture("unsupported BMP bit fields");
    } else if (compression != kRgb) {
        return RefusePicture("unsupported BMP compression");
    } else if (layout->bits == 32) {
        layout->alphaMask = 0xFF000000;
    }

    switch (layout->bits) {
    case 1:
    case 4:
    case 8: {
        const uint32_t used = LittleEndian(info + 32, 4);
        layout->paletteEntries = used != 0 ? used : (1u << layout->bits);
        if (layout->paletteEntries > (1u << layout->bits) || layout->paletteEntries > (size - afterHeader) / 4)
            return RefusePicture("damaged BMP palette");
        layout->paletteOffset = afterHeader;
        layout->header.channels = 3;
        break;
    }
    case 24: layout->header.channels = 3; break;
    case 32: layout->header.channels = layout->alphaMask != 0 ? 4 : 3; break;
    default: return RefusePicture("unsupported BMP bit depth");
    }

    layout->header.width = static_cast<UINT>(width);
    layout->header.height = static_cast<UINT>(std::llabs(height));
    layout->rowBytes = (static_cast<size_t>(width) * layout->bits + 31) / 32 * 4;
    layout->pixelOffset = LittleEndian(data + 10, 4);
    if (layout->pixelOffset > size || layout->rowBytes * layout->header.height > size - layout->pixelOffset)
        return RefusePicture("truncated BMP pixels");
    return true;
}

void ReadPaletteRow(const uint8_t* row, const BmpLayout& layout, const uint8_t* palette, D3DCOLOR* out)
{
    const uint32_t perByte = 8 / layout.bits;
    const uint32_t mask = (1u << layout.bits) - 1;
    for (UINT x = 0; x < layout.header.width; ++x) {
        const uint32_t shift = 8 - layout.bits * (x % perByte + 1);
        const uint32_t index = (row[x / perByte] >> shift) & mask;
        // Indices past a short palette read as black, as in an unset entry.
        out[x] = index < layout.paletteEntries ? OpaqueBgr(palette + index * 4) : 0xFF000000;
    }
}

void ReadColourRow(const uint8_t* row, const BmpLayout& layout, D3DCOLOR* out)
{
    const size_t step = layout.bits / 8;
    for (UINT x = 0; x < layout.header.width; ++x) {
        const uint8_t* pixel = row + x * step;
        out[x] = OpaqueBgr(pixel);
        if (layout.alphaMask != 0)
            out[x] = (out[x] & 0x00FFFFFF) | (static_cast<D3DCOLOR>(pixel[3]) << 24);
    }
}

// 32-bit pictures whose alpha bytes are all zero were written without alpha.
void MakeOpaqueIfAlphaUnused(ArgbImage* image)
{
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
    BmpLayout layout;
    if (!ReadLayout(data, size, &layout))
        return false;
    *header = layout.header;
    return true;
}

bool DecodeBmp(const uint8_t* data, size_t size, ArgbImage* image)
{
    BmpLayout layout;
    if (!ReadLayout(data, size, &layout))
        return false;
    const UINT width = layout.header.width;
    const UINT height = layout.header.height;
    image->pixels.resize(static_cast<size_t>(width) * height);
    for (UINT y = 0; y < height; ++y) {
        const uint8_t* row = data + layout.pixelOffset + layout.rowBytes * y;
        D3DCOLOR* out = image->pixels.data() + static_cast<size_t>(layout.topDown ? y : height - 1 - y) * width;
        if (layout.bits <= 8)
            ReadPaletteRow(row, layout, data + layout.paletteOffset, out);
        else
            ReadColourRow(row, layout, out);
    }
    if (layout.alphaMask != 0)
        MakeOpaqueIfAlphaUnused(image);
    image->width = width;
    image->height = height;
    return true;
}

} // namespace platform::d3dx9
