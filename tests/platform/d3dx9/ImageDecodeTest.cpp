#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/d3dx9/ImageDecode.h"
#include "platform/os/PlatformLog.h"

namespace {

using platform::d3dx9::ArgbImage;
using platform::d3dx9::DecodeImage;

constexpr int kWidth = 3;
constexpr int kHeight = 2;
// A 3 x 2 picture, top row first, with one half-transparent pixel.
const D3DCOLOR kPicture[kWidth * kHeight] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                             0xFFFFFFFF, 0x80402010, 0xFF000000};

std::string Le(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string Bgr(D3DCOLOR c) { return Le(c & 0xFFFFFF, 3); }

// Pixel rows in file order: bottom row first unless topDown.
std::vector<int> RowOrder(bool topDown) { return topDown ? std::vector<int>{0, 1} : std::vector<int>{1, 0}; }

// The picture's colours as a palette, in order of first use.
std::vector<D3DCOLOR> Palette()
{
    std::vector<D3DCOLOR> palette;
    for (D3DCOLOR c : kPicture) {
        if (std::find(palette.begin(), palette.end(), c & 0xFFFFFF) == palette.end())
            palette.push_back(c & 0xFFFFFF);
    }
    return palette;
}

struct BmpShape {
    int bits = 24;
    bool topDown = false;
    uint32_t infoSize = 40;
    uint32_t compression = 0;
    bool alphaUnused = false; // 32-bit with every alpha byte zero
};

std::string Bmp(const BmpShape& shape)
{
    const std::vector<D3DCOLOR> palette = shape.bits <= 8 ? Palette() : std::vector<D3DCOLOR>{};
    const int stride = (kWidth * shape.bits + 31) / 32 * 4;
    std::string pixels;
    for (int y : RowOrder(shape.topDown)) {
        std::string row;
        uint32_t packed = 0;
        for (int x = 0; x < kWidth; ++x) {
            const D3DCOLOR c = kPicture[y * kWidth + x];
            if (shape.bits <= 8) {
                const auto index = static_cast<uint32_t>(std::find(palette.begin(), palette.end(), c & 0xFFFFFF) -
                                                         palette.begin());
                packed = (packed << shape.bits) | index;
                if ((x + 1) * shape.bits % 8 == 0 || x == kWidth - 1) {
                    row += static_cast<char>(packed << (8 - (x + 1) * shape.bits % 8) % 8);
                    packed = 0;
                }
            } else {
                row += Bgr(c);
                if (shape.bits == 32)
                    row += static_cast<char>(shape.alphaUnused ? 0 : c >> 24);
            }
        }
        pixels += row + std::string(stride - row.size(), '\0');
    }
    std::string info = Le(shape.infoSize, 4) + Le(kWidth, 4) + Le(shape.topDown ? -kHeight : kHeight, 4) + Le(1, 2) +
                       Le(shape.bits, 2) + Le(shape.compression, 4) + Le(pixels.size(), 4) + Le(2835, 4) +
                       Le(2835, 4) + Le(palette.size(), 4) + Le(0, 4);
    if (shape.compression == 3) {
        info += Le(0xFF0000, 4) + Le(0xFF00, 4) + Le(0xFF, 4);
        if (shape.infoSize > 40)
            info += Le(0xFF000000, 4);
    }
    info.resize(std::max<size_t>(info.size(), shape.infoSize), '\0');
    for (D3DCOLOR c : palette)
        info += Bgr(c) + '\0';
    return "BM" + Le(14 + info.size() + pixels.size(), 4) + Le(0, 4) + Le(14 + info.size(), 4) + info + pixels;
}

struct TgaShape {
    int type = 2;
    int bits = 24;
    bool topDown = false;
};

uint8_t Grey(D3DCOLOR c) { return static_cast<uint8_t>(((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) / 3); }

std::string Tga(const TgaShape& shape)
{
    std::vector<std::string> pixels;
    for (int y : RowOrder(shape.topDown)) {
        for (int x = 0; x < kWidth; ++x) {
            const D3DCOLOR c = kPicture[y * kWidth + x];
            if ((shape.type & 7) == 3)
                pixels.push_back(std::string(1, static_cast<char>(Grey(c))));
            else
                pixels.push_back(Bgr(c) + (shape.bits == 32 ? std::string(1, static_cast<char>(c >> 24)) : ""));
        }
    }
    std::string body;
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
    return std::string(2, '\0') + static_cast<char>(shape.type) + std::string(9, '\0') + Le(kWidth, 2) +
           Le(kHeight, 2) + static_cast<char>(shape.bits) + static_cast<char>(shape.topDown ? 0x20 : 0) + body;
}

// What the picture reads back as from a file that keeps (or drops) alpha,
// or stores grey.
std::vector<D3DCOLOR> Expected(bool alpha, bool grey, bool firstTwoAlike = false)
{
    std::vector<D3DCOLOR> pixels;
    for (D3DCOLOR c : kPicture) {
        if (grey)
            c = 0xFF000000 | Grey(c) * 0x010101u;
        pixels.push_back(alpha ? c : c | 0xFF000000);
    }
    if (firstTwoAlike)
        pixels[1] = pixels[0];
    return pixels;
}

TEST(ImageDecodeTest, BmpAndTgaVariantsDecode)
{
    struct Case {
        const char* name;
        std::string bytes;
        D3DFORMAT format;
        std::vector<D3DCOLOR> pixels;
    };
    // Run-length TGAs repeat their first pixel over the second; the bottom-up
    // one starts with the bottom row, so it is row 1 whose first two match.
    std::vector<D3DCOLOR> rleBottomUp = Expected(false, true);
    rleBottomUp[4] = rleBottomUp[3];
    const Case cases[] = {
        {"BMP 8-bit palette, bottom-up", Bmp({8}), D3DFMT_R8G8B8, Expected(false, false)},
        {"BMP 4-bit palette, top-down", Bmp({4, true}), D3DFMT_R8G8B8, Expected(false, false)},
        {"BMP 24-bit, top-down", Bmp({24, true}), D3DFMT_R8G8B8, Expected(false, false)},
        {"BMP 32-bit, bottom-up", Bmp({32}), D3DFMT_A8R8G8B8, Expected(true, false)},
        {"BMP 32-bit, alpha unused", Bmp({32, false, 40, 0, true}), D3DFMT_A8R8G8B8, Expected(false, false)},
        {"BMP 32-bit bit fields", Bmp({32, false, 40, 3, true}), D3DFMT_R8G8B8, Expected(false, false)},
        {"BMP 32-bit bit fields, V5 header", Bmp({32, true, 124, 3}), D3DFMT_A8R8G8B8, Expected(true, false)},
        {"TGA 24-bit, bottom-up", Tga({2, 24}), D3DFMT_R8G8B8, Expected(false, false)},
        {"TGA 32-bit, top-down", Tga({2, 32, true}), D3DFMT_A8R8G8B8, Expected(true, false)},
        {"TGA 32-bit run-length, top-down", Tga({10, 32, true}), D3DFMT_A8R8G8B8, Expected(true, false, true)},
        {"TGA grey, top-down", Tga({3, 8, true}), D3DFMT_L8, Expected(false, true)},
        {"TGA grey run-length, bottom-up", Tga({11, 8}), D3DFMT_L8, rleBottomUp},
    };
    for (const Case& c : cases) {
        D3DXIMAGE_INFO info{};
        ArgbImage image;
        ASSERT_TRUE(DecodeImage(c.bytes.data(), c.bytes.size(), &image, &info)) << c.name;
        EXPECT_EQ(info.Format, c.format) << c.name;
        EXPECT_EQ(image.width, static_cast<UINT>(kWidth)) << c.name;
        EXPECT_EQ(image.height, static_cast<UINT>(kHeight)) << c.name;
        EXPECT_EQ(image.pixels, c.pixels) << c.name;
    }
}

std::string PictureFixture(const char* name)
{
    const char* folder = std::getenv("TAMARO_FIXTURES");
    std::ifstream in(std::string(folder != nullptr ? folder : "tests/fixtures") + "/picture/" + name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ImageDecodeTest, PngVariantsReadTheirStoredValues)
{
    // The 4 x 3 picture every fixture holds, top row first.
    const std::vector<D3DCOLOR> picture = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80402010,
                                           0xFFFFFFFF, 0x00000000, 0xFF808080, 0xC0123456,
                                           0xFF010203, 0x40FEDCBA, 0xFF00FFFF, 0xFFFF00FF};
    // 16-bit samples keep their high byte whatever the gamma chunk says.
    for (const char* name : {"rgba-interlaced.png", "rgba16-linear-gamma.png", "palette-alpha.png"}) {
        const std::string bytes = PictureFixture(name);
        D3DXIMAGE_INFO info{};
        ArgbImage image;
        ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), &image, &info)) << name;
        EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8) << name;
        EXPECT_EQ(image.width, 4u) << name;
        EXPECT_EQ(image.pixels, picture) << name;
    }
}

std::string g_log;

void CaptureLog(const char* line) { g_log += std::string(line) + "\n"; }

std::string Patched(std::string bytes, size_t offset, const std::string& with)
{
    return bytes.replace(offset, with.size(), with);
}

TEST(ImageDecodeTest, DamagedAndLyingHeadersAreRefusedWithALogLine)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* logged;
    };
    const std::string bmp = Bmp({24});
    const std::string pal = Bmp({8});
    const std::string tga = Tga({2, 24});
    const std::string rle = Tga({10, 32, true});
    const Case cases[] = {
        {"BMP cut inside the header", bmp.substr(0, 30), "truncated BMP header"},
        {"BMP cut by one pixel byte", bmp.substr(0, bmp.size() - 1), "truncated BMP pixels"},
        {"BMP pixels past the end", Patched(bmp, 10, Le(0x7FFFFFF0, 4)), "truncated BMP pixels"},
        {"BMP info header past the end", Patched(bmp, 14, Le(0xFFFFFFF0, 4)), "truncated BMP header"},
        {"BMP of negative width", Patched(bmp, 18, Le(-3, 4)), "damaged BMP header"},
        {"BMP 9000 wide", Patched(bmp, 18, Le(9000, 4)), "too large"},
        {"BMP height as large as it gets", Patched(bmp, 22, Le(0x80000000, 4)), "too large"},
        {"BMP 0 high", Patched(bmp, 22, Le(0, 4)), "no pixels"},
        {"BMP palette of 300 colours", Patched(pal, 46, Le(300, 4)), "damaged BMP palette"},
        {"BMP palette past the end", Patched(pal, 46, Le(200, 4)), "damaged BMP palette"},
        {"BMP 16-bit", Patched(bmp, 28, Le(16, 2)), "unsupported BMP bit depth"},
        {"BMP run-length", Patched(pal, 30, Le(1, 4)), "unsupported BMP compression"},
        {"TGA cut inside the header", tga.substr(0, 17), "not a picture file"},
        {"TGA cut by one pixel byte", tga.substr(0, tga.size() - 1), "truncated TGA pixels"},
        {"TGA runs ending early", rle.substr(0, rle.size() - 1), "truncated TGA pixels"},
        {"TGA identification past the end", Patched(tga, 0, "\xFF"), "truncated TGA pixels"},
        {"TGA colour map past the end", Patched(tga, 1, std::string("\x01\x02\0\0\xFF\xFF\x18", 7)),
         "truncated TGA pixels"},
        {"TGA colour-mapped", Patched(tga, 2, "\x01"), "unsupported TGA variant"},
        {"TGA 16-bit", Patched(tga, 16, "\x10"), "unsupported TGA variant"},
        {"TGA 65535 wide", Patched(tga, 12, Le(0xFFFF, 2)), "too large"},
        {"TGA 0 high", Patched(tga, 14, Le(0, 2)), "no pixels"},
        {"JPEG of 316 progressive scans", PictureFixture("progressive-316-scans.jpg"), "more than 256 JPEG scans"},
    };
    platform::SetPlatformLogSink(CaptureLog);
    for (const Case& c : cases) {
        g_log.clear();
        D3DXIMAGE_INFO info{};
        ArgbImage image;
        EXPECT_FALSE(DecodeImage(c.bytes.data(), c.bytes.size(), &image, &info)) << c.name;
        EXPECT_EQ(g_log.rfind("d3dx9: picture refused: ", 0), 0u) << c.name << ": " << g_log;
        EXPECT_NE(g_log.find(c.logged), std::string::npos) << c.name << ": " << g_log;
        EXPECT_TRUE(image.pixels.empty()) << c.name;
    }
    platform::SetPlatformLogSink(nullptr);
}

} // namespace
