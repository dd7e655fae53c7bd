// TGA pictures: true colour (24 and 32-bit) and greyscale (8-bit), plain or
// run-length encoded, stored bottom-up unless the origin bit says top-down.
// TGA files have no signature, so the header is checked field by field.
#include <algorithm>

#include "platform/d3dx9/PictureCodecs.h"

namespace platform::d3dx9 {
namespace {

constexpr size_t kHeaderSize = 18;
constexpr uint8_t kTopDown = 0x20;

enum TgaType : uint8_t { kTrueColour = 2, kGrey = 3, kRunLength = 8 };

struct TgaLayout {
    PictureHeader header;
    bool runLength = false;
    bool topDown = false;
    size_t pixelBytes = 0;
    size_t pixelOffset = 0;
};

bool ReadLayout(const uint8_t* data, size_t size, TgaLayout* layout)
{
    if (size < kHeaderSize)
        return RefusePicture("not a picture file");
    const uint8_t colourMapType = data[1];
    const uint8_t type = data[2];
    const uint32_t mapEntries = LittleEndian(data + 5, 2);
    const uint32_t mapEntryBits = data[7];
    const uint32_t bits = data[16];
    const int kind = type & ~kRunLength;
    const bool bitsFit = (kind == kTrueColour && (bits == 24 || bits == 32)) || (kind == kGrey && bits == 8);
    if (colourMapType > 1 || !bitsFit)
        return RefusePicture("not a picture file, or an unsupported TGA variant");
    if (!CheckPictureSize(LittleEndian(data + 12, 2), LittleEndian(data + 14, 2)))
        return false;
    layout->header = {LittleEndian(data + 12, 2), LittleEndian(data + 14, 2), static_cast<int>(bits / 8)};
    layout->runLength = (type & kRunLength) != 0;
    layout->topDown = (data[17] & kTopDown) != 0;
    layout->pixelBytes = bits / 8;
    // The identification field and any colour map come before the pixels.
    layout->pixelOffset = kHeaderSize + data[0] + (colourMapType != 0 ? mapEntries * ((mapEntryBits + 7) / 8) : 0);
    const size_t pixels = static_cast<size_t>(layout->header.width) * layout->header.height;
    // A run covers at most 128 pixels with one packet byte and one pixel.
    const size_t leastBytes =
        layout->runLength ? (pixels + 127) / 128 * (1 + layout->pixelBytes) : pixels * layout->pixelBytes;
    if (layout->pixelOffset > size || leastBytes > size - layout->pixelOffset)
        return RefusePicture("truncated TGA pixels");
    return true;
}

D3DCOLOR ReadPixel(const uint8_t* pixel, size_t bytes)
{
    switch (bytes) {
    case 1: return 0xFF000000u | pixel[0] * 0x010101u;
    case 3: return OpaqueBgr(pixel);
    default: return (OpaqueBgr(pixel) & 0x00FFFFFF) | (static_cast<D3DCOLOR>(pixel[3]) << 24);
    }
}

// Pixels in file order; false when the runs end before the picture does.
bool ReadPixels(const uint8_t* data, size_t size, const TgaLayout& layout, D3DCOLOR* out, size_t count)
{
    const uint8_t* in = data + layout.pixelOffset;
    const uint8_t* end = data + size;
    const size_t step = layout.pixelBytes;
    if (!layout.runLength) {
        for (size_t i = 0; i < count; ++i, in += step)
            out[i] = ReadPixel(in, step);
        return true;
    }
    size_t done = 0;
    while (done < count) {
        if (end - in < 1)
            return false;
        const bool repeated = (*in & 0x80) != 0;
        const size_t run = std::min<size_t>((*in & 0x7F) + 1, count - done);
        ++in;
        const size_t bytes = repeated ? step : run * step;
        if (static_cast<size_t>(end - in) < bytes)
            return false;
        for (size_t i = 0; i < run; ++i)
            out[done + i] = ReadPixel(repeated ? in : in + i * step, step);
        in += bytes;
        done += run;
    }
    return true;
}

} // namespace

bool ReadTgaHeader(const uint8_t* data, size_t size, PictureHeader* header)
{
    TgaLayout layout;
    if (!ReadLayout(data, size, &layout))
        return false;
    *header = layout.header;
    return true;
}

bool DecodeTga(const uint8_t* data, size_t size, ArgbImage* image)
{
    TgaLayout layout;
    if (!ReadLayout(data, size, &layout))
        return false;
    const UINT width = layout.header.width;
    const UINT height = layout.header.height;
    image->pixels.resize(static_cast<size_t>(width) * height);
    if (!ReadPixels(data, size, layout, image->pixels.data(), image->pixels.size())) {
        image->pixels.clear();
        return RefusePicture("truncated TGA pixels");
    }
    if (!layout.topDown) {
        for (UINT y = 0; y < height / 2; ++y)
            std::swap_ranges(image->pixels.begin() + static_cast<size_t>(y) * width,
                             image->pixels.begin() + static_cast<size_t>(y + 1) * width,
                             image->pixels.begin() + static_cast<size_t>(height - 1 - y) * width);
    }
    image->width = width;
    image->height = height;
    return true;
}

} // namespace platform::d3dx9
