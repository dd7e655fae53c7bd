/*
 * Builds whole BMP and TGA files as byte strings from one small table of colours, so that a
 * reader's output can be compared with that table. The pixels are put together first, because the
 * BMP headers state their size, and are then joined behind the header and the palette or map.
 * Numbers go through one little-endian writer, while colours are reordered to blue, green, red or
 * packed into words on the way. The combinations asked for in a shape are written without being
 * checked.
 */
#include "tests/platform/d3dx9/PictureBytes.h"

#include <algorithm>
#include <bit>

namespace picture_bytes {

const uint32_t kPicture[kWidth * kHeight] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                             0xFFFFFFFF, 0x80402010, 0xFF000000};

// The count is at most 4, as a shift by 32 or more is undefined. Higher bytes are dropped, and a
// negative argument arrives as its two's complement: -2 in four bytes is FE FF FF FF.
std::string Le(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::vector<uint32_t> Palette()
{
    std::vector<uint32_t> palette;
    for (uint32_t c : kPicture) {
        if (std::find(palette.begin(), palette.end(), c & 0xFFFFFF) == palette.end())
            palette.push_back(c & 0xFFFFFF);
    }
    return palette;
}

// Written out for two rows, so it has to change together with kHeight.
std::vector<int> RowOrder(bool topDown) { return topDown ? std::vector<int>{0, 1} : std::vector<int>{1, 0}; }

// Rounds down and ignores alpha: 0x80402010 gives (64 + 32 + 16) / 3 = 37.
uint8_t Grey(uint32_t c) { return static_cast<uint8_t>(((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) / 3); }

namespace {

std::string Bgr(uint32_t c) { return Le(c & 0xFFFFFF, 3); }

// The colour's channels narrowed (or widened, repeating their bits) to the
// masks' widths and packed under them.
uint32_t Pack(uint32_t c, const std::array<uint32_t, 4>& masks, bool alphaUnused)
{
    const uint32_t channels[4] = {c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF, alphaUnused ? 0 : c >> 24};
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        // Besides leaving the channel out, this avoids a shift by 32, which is what countr_zero
        // returns for 0.
        if (masks[i] == 0)
            continue;
        const int bits = std::popcount(masks[i]);
        // Red 0x40 under the mask 0x7C00 narrows to 8 and lands as 0x2000; 0xFF widened to 10 bits
        // becomes 0x3FF. The mask's bits have to be contiguous.
        const uint32_t value =
            bits <= 8 ? channels[i] >> (8 - bits) : (channels[i] << (bits - 8)) | (channels[i] >> (16 - bits));
        word |= (value << std::countr_zero(masks[i])) & masks[i];
    }
    return word;
}

std::string BmpFile(const std::string& info, const std::string& pixels)
{
    return "BM" + Le(14 + info.size() + pixels.size(), 4) + Le(0, 4) + Le(14 + info.size(), 4) + info + pixels;
}

// Writes 40 bytes whatever the size field says; the caller supplies the rest of a longer header.
std::string InfoHeader(uint32_t size, int width, int height, int bits, uint32_t compression, size_t pixelBytes,
                       size_t colours)
{
    return Le(size, 4) + Le(width, 4) + Le(height, 4) + Le(1, 2) + Le(bits, 2) + Le(compression, 4) +
           Le(pixelBytes, 4) + Le(2835, 4) + Le(2835, 4) + Le(colours, 4) + Le(0, 4);
}

} // namespace

std::string Bmp(const BmpShape& shape)
{
    const std::vector<uint32_t> palette = shape.bits <= 8 ? Palette() : std::vector<uint32_t>{};
    // Rows are padded to a multiple of four bytes: at 24 bits, 9 bytes of pixels get a stride of
    // 12.
    const int stride = (kWidth * shape.bits + 31) / 32 * 4;
    std::string pixels;
    for (int y : RowOrder(shape.topDown)) {
        std::string row;
        uint32_t packed = 0;
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t c = kPicture[y * kWidth + x];
            if (shape.bits <= 8) {
                const auto index = static_cast<uint32_t>(std::find(palette.begin(), palette.end(), c & 0xFFFFFF) -
                                                         palette.begin());
                packed = (packed << shape.bits) | index;
                // Indexes fill a byte from the top, and a part-filled last byte is shifted up: at
                // 4 bits, the indexes 0, 1, 2 become the bytes 01 20.
                if ((x + 1) * shape.bits % 8 == 0 || x == kWidth - 1) {
                    row += static_cast<char>(packed << (8 - (x + 1) * shape.bits % 8) % 8);
                    packed = 0;
                }
            } else if (shape.bits == 24) {
                row += Bgr(c);
            } else {
                row += Le(Pack(c, shape.masks, shape.alphaUnused), shape.bits / 8);
            }
        }
        pixels += row + std::string(stride - row.size(), '\0');
    }
    std::string info;
    if (shape.infoSize == 12) {
        info = Le(12, 4) + Le(kWidth, 2) + Le(kHeight, 2) + Le(1, 2) + Le(shape.bits, 2);
    } else {
        info = InfoHeader(shape.infoSize, kWidth, shape.topDown ? -kHeight : kHeight, shape.bits, shape.compression,
                          pixels.size(), palette.size());
    }
    if (shape.compression == 3 || shape.compression == 6) {
        info += Le(shape.masks[0], 4) + Le(shape.masks[1], 4) + Le(shape.masks[2], 4);
        if (shape.infoSize > 40 || shape.compression == 6)
            info += Le(shape.masks[3], 4);
    }
    // Pads a longer header up to its stated size. With a 40-byte header and masks, info is already
    // longer, and the maximum keeps the masks from being cut off.
    info.resize(std::max<size_t>(info.size(), shape.infoSize), '\0');
    for (uint32_t c : palette)
        info += shape.infoSize == 12 ? Bgr(c) : Bgr(c) + '\0';
    return BmpFile(info, pixels);
}

std::string RunLengthBmp(int bits, int width, int height, const std::vector<uint32_t>& palette,
                         const std::string& runs)
{
    std::string info = InfoHeader(40, width, height, bits, bits == 8 ? 1 : 2, runs.size(), palette.size());
    for (uint32_t c : palette)
        info += Bgr(c) + '\0';
    return BmpFile(info, runs);
}

namespace {

std::string TgaColour(uint32_t c, int bits)
{
    switch (bits) {
    case 15:
    case 16: {
        // 0x80402010 becomes 0x2082: 8, 4 and 2 in five bits each, with the top bit clear as alpha
        // is not 0xFF.
        const uint32_t word = ((c >> 19 & 31) << 10) | ((c >> 11 & 31) << 5) | (c >> 3 & 31);
        return Le(word | ((c >> 24) == 0xFF ? 0x8000 : 0), 2);
    }
    case 24: return Bgr(c);
    default: return Bgr(c) + static_cast<char>(c >> 24);
    }
}

} // namespace

std::string Tga(const TgaShape& shape)
{
    const bool mapped = (shape.type & 7) == 1;
    std::vector<std::string> pixels;
    for (int y : RowOrder(shape.topDown)) {
        for (int i = 0; i < kWidth; ++i) {
            const int x = shape.rightToLeft ? kWidth - 1 - i : i;
            const uint32_t c = kPicture[y * kWidth + x];
            // The map repeats the picture in order, so an index is the pixel's position plus
            // mapFirst: with mapFirst 10, the middle of the lower row is 14.
            if (mapped)
                pixels.push_back(Le(shape.mapFirst + y * kWidth + x, shape.bits / 8));
            else if ((shape.type & 7) == 3)
                pixels.push_back(std::string(1, static_cast<char>(Grey(c))));
            else
                pixels.push_back(TgaColour(c, shape.bits));
        }
    }
    std::string body;
    // A packet's first byte holds its count less one, with the top bit set for a run: 0x81 covers
    // two pixels and 0x03 four, six together.
    if (shape.type & 8) {
        // The first pixel as a run of two (overwritten by the second), the
        // other four raw, crossing from one row to the next.
        body = std::string(1, '\x81') + pixels[0] + std::string(1, '\x03');
        for (size_t i = 2; i < pixels.size(); ++i)
            body += pixels[i];
    } else {
        for (const std::string& p : pixels)
            body += p;
    }
    std::string map;
    for (uint32_t c : kPicture)
        map += shape.mapEntryBits != 0 ? TgaColour(c, shape.mapEntryBits) : "";
    // attributeBits has to stay below 16 to leave the two direction flags alone.
    const int descriptor = (shape.topDown ? 0x20 : 0) | (shape.rightToLeft ? 0x10 : 0) | shape.attributeBits;
    // The header takes 18 bytes. The sum starts with a std::string so that each + appends
    // characters instead of adding them as integers.
    return std::string(1, '\0') + static_cast<char>(shape.mapEntryBits != 0 ? 1 : 0) +
           static_cast<char>(shape.type) + Le(shape.mapFirst, 2) +
           Le(shape.mapEntryBits != 0 ? kWidth * kHeight : 0, 2) + static_cast<char>(shape.mapEntryBits) +
           std::string(4, '\0') + Le(kWidth, 2) + Le(kHeight, 2) + static_cast<char>(shape.bits) +
           static_cast<char>(descriptor) + map + body;
}

} // namespace picture_bytes
