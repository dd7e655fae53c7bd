// Run-length BMPs (RLE8 and RLE4) as byte pairs: a count and the index it
// repeats (RLE4: two indices, taken in turn), or a zero and an escape: 0 ends
// the row, 1 ends the picture, 2 moves right and on by the next two bytes,
// and 3 or more stores that many indices (RLE4: two a byte) padded to an even
// number of bytes. Pixels no run reaches keep palette entry 0. A run or move
// that leaves the picture, or data ending before the picture does, refuses it.
#include "platform/d3dx9/BmpLayout.h"

namespace platform::d3dx9 {
namespace {

enum Escape : uint8_t { kEndOfRow = 0, kEndOfPicture = 1, kMove = 2 };

// The i-th of the indices stored from bytes on.
uint32_t StoredIndex(const uint8_t* bytes, size_t i, bool fourBit)
{
    if (!fourBit)
        return bytes[i];
    return i % 2 == 0 ? bytes[i / 2] >> 4 : bytes[i / 2] & 0x0F;
}

} // namespace

bool DecodeBmpRunLength(const uint8_t* data, size_t size, const BmpLayout& layout, ArgbImage* image)
{
    const size_t width = layout.header.width;
    const size_t height = layout.header.height;
    const bool fourBit = layout.storage == BmpStorage::kRunLength4;
    image->pixels.assign(width * height, layout.palette[0]);
    const uint8_t* in = data + layout.pixelOffset;
    const uint8_t* const end = data + size;
    size_t x = 0;
    size_t y = 0; // rows in file order, at most height

    // The next count pixels of the row, or null when the row has fewer left.
    auto take = [&](size_t count) -> D3DCOLOR* {
        if (y >= height || count > width - x)
            return nullptr;
        D3DCOLOR* pixels = image->pixels.data() + (layout.topDown ? y : height - 1 - y) * width + x;
        x += count;
        return pixels;
    };

    while (end - in >= 2) {
        const uint8_t count = in[0];
        const uint8_t code = in[1];
        in += 2;
        if (count != 0) {
            D3DCOLOR* out = take(count);
            if (out == nullptr)
                return RefusePicture("BMP runs leave the picture");
            const uint32_t first = fourBit ? code >> 4 : code;
            const uint32_t second = fourBit ? code & 0x0F : code;
            for (size_t i = 0; i < count; ++i)
                out[i] = layout.palette[i % 2 == 0 ? first : second];
        } else if (code == kEndOfRow) {
            if (y >= height)
                return RefusePicture("BMP runs leave the picture");
            x = 0;
            ++y;
        } else if (code == kEndOfPicture) {
            return true;
        } else if (code == kMove) {
            if (end - in < 2)
                break;
            const size_t right = in[0];
            const size_t on = in[1];
            in += 2;
            if (right > width - x || on > height - y)
                return RefusePicture("BMP runs leave the picture");
            x += right;
            y += on;
        } else {
            const size_t bytes = fourBit ? (code + 1u) / 2 : code;
            const size_t padded = bytes + bytes % 2;
            if (static_cast<size_t>(end - in) < padded)
                break;
            D3DCOLOR* out = take(code);
            if (out == nullptr)
                return RefusePicture("BMP runs leave the picture");
            for (size_t i = 0; i < code; ++i)
                out[i] = layout.palette[StoredIndex(in, i, fourBit)];
            in += padded;
        }
    }
    // Without an end-of-picture pair, the picture is whole once every row has ended.
    return y >= height || RefusePicture("truncated BMP runs");
}

} // namespace platform::d3dx9
