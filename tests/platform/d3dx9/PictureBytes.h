// Small BMP and TGA files built in memory for the picture reader tests, of
// one 3 x 2 picture or, for run-length BMPs, of the runs given.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace picture_bytes {

constexpr int kWidth = 3;
constexpr int kHeight = 2;
// The 3 x 2 picture as ARGB, top row first, with one half-transparent pixel;
// its six colours all differ.
extern const uint32_t kPicture[kWidth * kHeight];

// An unsigned little-endian field of that many bytes.
std::string Le(uint32_t value, int bytes);

// The picture's colours without alpha, in order of first use.
std::vector<uint32_t> Palette();

// Rows in file order: bottom row first unless topDown.
std::vector<int> RowOrder(bool topDown);

struct BmpShape {
    int bits = 24;
    bool topDown = false;
    uint32_t infoSize = 40; // 12: an OS/2 core header, with 3-byte palette entries
    uint32_t compression = 0;
    bool alphaUnused = false; // every alpha value zero
    // Red, green, blue and alpha masks the 16 and 32-bit pixels are packed
    // by (channels of up to 16 bits), written with compression 3 (after a
    // 40-byte header, else inside it) and 6 (four masks after the header).
    std::array<uint32_t, 4> masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
};
std::string Bmp(const BmpShape& shape);

// A BMP with a 40-byte header whose pixels are the runs given: RLE8 for 8
// bits, RLE4 for 4; a negative height for a top-down picture.
std::string RunLengthBmp(int bits, int width, int height, const std::vector<uint32_t>& palette,
                         const std::string& runs);

struct TgaShape {
    int type = 2;
    int bits = 24; // of a pixel: a colour, a grey level or a colour-map index
    bool topDown = false;
    bool rightToLeft = false;
    int attributeBits = 0;
    // Colour-mapped pictures (types 1 and 9): the map holds the picture's
    // six colours in order, as entries of this many bits, numbered from
    // mapFirst on.
    int mapEntryBits = 0;
    int mapFirst = 0;
};
// 15 and 16-bit colours are 5-5-5 with the top bit set on opaque pixels
// only. Run-length pictures repeat the first pixel over the second.
std::string Tga(const TgaShape& shape);

// The picture's grey levels, as an 8-bit TGA stores them.
uint8_t Grey(uint32_t argb);

} // namespace picture_bytes
