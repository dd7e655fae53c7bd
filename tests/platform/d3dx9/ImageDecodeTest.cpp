/*
 * Feeds picture files to DecodeImage and checks either the decoded pixels, size and format or the
 * reason logged for a refusal. Most files are built in memory by Bmp, Tga and RunLengthBmp, and
 * some are read from the fixture folder. Tables of cases go through ExpectDecodes or
 * ExpectRefused, so adding a variant usually means adding a row. Refusals are observed through the
 * platform's log sink, which ExpectRefused points at g_log for the length of one decode. Damaged
 * files come from sound ones by cutting or patching them, which keeps the rest of the file as it
 * was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "platform/d3dx9/ImageDecode.h"
#include "platform/os/PlatformLog.h"
#include "tests/platform/d3dx9/PictureBytes.h"

namespace {

using namespace picture_bytes;
using platform::d3dx9::ArgbImage;
using platform::d3dx9::DecodeImage;

// What the picture reads back as from a file that keeps (or drops) alpha,
// or stores grey.
std::vector<D3DCOLOR> Expected(bool alpha, bool grey, bool firstTwoAlike = false)
{
    // Grey replaces the colour before alpha is considered, and multiplying by 0x010101 copies the
    // grey into all three channels: 0x4C becomes 0xFF4C4C4C. Grey pixels are therefore opaque
    // whatever the alpha argument says.
    std::vector<D3DCOLOR> pixels;
    for (D3DCOLOR c : kPicture) {
        if (grey)
            c = 0xFF000000 | Grey(c) * 0x010101u;
        pixels.push_back(alpha ? c : c | 0xFF000000);
    }
    // Done last, so that the copied pixel already has its final grey and alpha.
    if (firstTwoAlike)
        pixels[1] = pixels[0];
    return pixels;
}

// The picture, opaque, with its half-transparent pixel (0x80402010) read
// back as given: the other colours' channels are all 0 or 255, which every
// channel width keeps.
std::vector<D3DCOLOR> FifthAs(D3DCOLOR fifth, bool firstTwoAlike = false)
{
    std::vector<D3DCOLOR> pixels = Expected(false, false, firstTwoAlike);
    pixels[4] = fifth;
    return pixels;
}

// A file and what it must decode to, with pixels listed top row first whatever order the file
// stores them in. The height isn't given: it follows from the number of pixels, which must be a
// multiple of the width.
struct DecodeCase {
    const char* name;
    std::string bytes;
    D3DFORMAT format;
    std::vector<D3DCOLOR> pixels;
    UINT width = kWidth;
};

// The assertion ends only this function when decoding fails, so the caller's loop goes on to the
// remaining cases. The name is added to each message because the cases share these lines.
void ExpectDecodes(const DecodeCase& c)
{
    D3DXIMAGE_INFO info{};
    ArgbImage image;
    ASSERT_TRUE(DecodeImage(c.bytes.data(), c.bytes.size(), &image, &info)) << c.name;
    EXPECT_EQ(info.Format, c.format) << c.name;
    EXPECT_EQ(image.width, c.width) << c.name;
    EXPECT_EQ(image.height, c.pixels.size() / c.width) << c.name;
    EXPECT_EQ(image.pixels, c.pixels) << c.name;
}

// Channels narrowed by dropping low bits read back widened with rounding:
// 0x40, 0x20 and 0x10 in five bits read 0x42, 0x21 and 0x10; 0x20 in six
// bits 0x20; 0x80, 0x40, 0x20 and 0x10 in four bits 0x88, 0x44, 0x22 and
// 0x11; 0x80 in two bits 0xAA.
TEST(ImageDecodeTest, BmpAndTgaVariantsDecode)
{
    // Run-length TGAs repeat their first pixel over the second; the bottom-up
    // one starts with the bottom row, so it is row 1 whose first two match.
    std::vector<D3DCOLOR> rleBottomUp = Expected(false, true);
    rleBottomUp[4] = rleBottomUp[3];
    // The values given to Bmp are the bit depth, top-down order, info header size, compression,
    // whether alpha is left unused, and the channel masks. Those given to Tga are the image type,
    // pixel or index bits, top-down, right-to-left, attribute bits, map entry bits and first map
    // entry. Files with unused alpha must still report A8R8G8B8 but decode as opaque. As an
    // example of the widening, 0x40 in five bits is 8, and 8 * 255 / 31 is 65.8, which rounds to
    // 0x42.
    const DecodeCase cases[] = {
        {"BMP 8-bit palette, bottom-up", Bmp({8}), D3DFMT_R8G8B8, Expected(false, false)},
        {"BMP 4-bit palette, top-down", Bmp({4, true}), D3DFMT_R8G8B8, Expected(false, false)},
        {"BMP 24-bit, top-down", Bmp({24, true}), D3DFMT_R8G8B8, Expected(false, false)},
        {"BMP 32-bit, bottom-up", Bmp({32}), D3DFMT_A8R8G8B8, Expected(true, false)},
        {"BMP 32-bit, alpha unused", Bmp({32, false, 40, 0, true}), D3DFMT_A8R8G8B8, Expected(false, false)},
        {"BMP 32-bit bit fields", Bmp({32, false, 40, 3, true}), D3DFMT_R8G8B8, Expected(false, false)},
        {"BMP 32-bit bit fields, V5 header", Bmp({32, true, 124, 3}), D3DFMT_A8R8G8B8, Expected(true, false)},
        {"BMP OS/2 8-bit palette (a short one)", Bmp({8, false, 12}), D3DFMT_R8G8B8, Expected(false, false)},
        {"BMP OS/2 4-bit palette", Bmp({4, false, 12}), D3DFMT_R8G8B8, Expected(false, false)},
        {"BMP OS/2 24-bit", Bmp({24, false, 12}), D3DFMT_R8G8B8, Expected(false, false)},
        {"BMP 16-bit 5-5-5", Bmp({16, false, 40, 0, false, {0x7C00, 0x03E0, 0x001F, 0}}), D3DFMT_R8G8B8,
         FifthAs(0xFF422110)},
        {"BMP 16-bit 5-6-5 bit fields, top-down", Bmp({16, true, 40, 3, false, {0xF800, 0x07E0, 0x001F, 0}}),
         D3DFMT_R8G8B8, FifthAs(0xFF422010)},
        {"BMP 16-bit 4-4-4-4 bit fields, V5 header", Bmp({16, false, 124, 3, false, {0x0F00, 0xF0, 0xF, 0xF000}}),
         D3DFMT_A8R8G8B8, FifthAs(0x88442211)},
        {"BMP 16-bit 1-5-5-5 bit fields, alpha unused",
         Bmp({16, false, 56, 3, true, {0x7C00, 0x03E0, 0x001F, 0x8000}}), D3DFMT_A8R8G8B8, FifthAs(0xFF422110)},
        {"BMP 32-bit 2-10-10-10 bit fields, V4 header",
         Bmp({32, false, 108, 3, false, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}}), D3DFMT_A8R8G8B8,
         FifthAs(0xAA402010)},
        {"BMP 32-bit A-B-G-R alpha bit fields", Bmp({32, false, 40, 6, false, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}}),
         D3DFMT_A8R8G8B8, Expected(true, false)},
        {"TGA 24-bit, bottom-up", Tga({2, 24}), D3DFMT_R8G8B8, Expected(false, false)},
        {"TGA 32-bit, top-down", Tga({2, 32, true}), D3DFMT_A8R8G8B8, Expected(true, false)},
        {"TGA 32-bit run-length, top-down", Tga({10, 32, true}), D3DFMT_A8R8G8B8, Expected(true, false, true)},
        {"TGA grey, top-down", Tga({3, 8, true}), D3DFMT_L8, Expected(false, true)},
        {"TGA grey run-length, bottom-up", Tga({11, 8}), D3DFMT_L8, rleBottomUp},
        {"TGA 24-bit, right to left", Tga({2, 24, false, true}), D3DFMT_R8G8B8, Expected(false, false)},
        {"TGA 32-bit, right to left, top-down", Tga({2, 32, true, true}), D3DFMT_A8R8G8B8, Expected(true, false)},
        {"TGA 16-bit with an attribute bit", Tga({2, 16, false, false, 1}), D3DFMT_A8R8G8B8, FifthAs(0x00422110)},
        {"TGA 16-bit without attribute bits", Tga({2, 16, true}), D3DFMT_R8G8B8, FifthAs(0xFF422110)},
        {"TGA 15-bit run-length", Tga({10, 15, true, false, 1}), D3DFMT_R8G8B8, FifthAs(0xFF422110, true)},
        {"TGA colour-mapped, 24-bit entries", Tga({1, 8, false, false, 0, 24}), D3DFMT_R8G8B8,
         Expected(false, false)},
        {"TGA colour-mapped from entry 300, 16-bit indices, 32-bit entries", Tga({1, 16, true, false, 0, 32, 300}),
         D3DFMT_A8R8G8B8, Expected(true, false)},
        {"TGA colour-mapped run-length, 16-bit entries with an attribute bit", Tga({9, 8, true, false, 1, 16, 3}),
         D3DFMT_A8R8G8B8, FifthAs(0x00422110, true)},
        {"TGA colour-mapped, 15-bit entries, right to left", Tga({1, 8, false, true, 0, 15}), D3DFMT_R8G8B8,
         FifthAs(0xFF422110)},
    };
    for (const DecodeCase& c : cases)
        ExpectDecodes(c);
}

// Palette entry 0 grey, 1 red, 2 green, 3 blue; a 5 x 3 picture.
const std::vector<uint32_t> kRunPalette = {0x808080, 0xFF0000, 0x00FF00, 0x0000FF};
// The four palette entries as opaque pixels, and Bk for an index past them: a run of index 7 is
// expected as opaque black and not as a refusal.
constexpr D3DCOLOR Gy = 0xFF808080, Rd = 0xFFFF0000, Gn = 0xFF00FF00, Bl = 0xFF0000FF, Bk = 0xFF000000;

// Takes ints so that byte values above 127 can be listed without a narrowing error. Appending
// single characters keeps the zero bytes that a string literal would end at.
std::string Runs(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes)
        out += static_cast<char>(b);
    return out;
}

// Bottom row: two red, then three stored (green, blue, green and a pad
// byte), end of row. Middle row: one blue, one of index 7 (past the short
// palette), a move 1 right and 1 on, into the top row at x 3: two green,
// end of picture. Pixels no run reaches keep entry 0.
const std::string kRle8 = Runs({2, 1, 0, 3, 2, 3, 2, 0, 0, 0, 1, 3, 1, 7, 0, 2, 1, 1, 2, 2, 0, 1});
// Bottom row: five alternating red and green. Middle row: five stored
// (blue, red, green, blue, red: three bytes and a pad byte). Top row: a move
// 1 right, one green, three stored (red, green, blue), end of picture.
const std::string kRle4 =
    Runs({5, 0x12, 0, 0, 0, 5, 0x31, 0x23, 0x10, 0, 0, 0, 0, 2, 1, 0, 1, 0x20, 0, 3, 0x12, 0x30, 0, 1});

TEST(ImageDecodeTest, RunLengthBmpsDecode)
{
    // Rows are coded in file order, so a positive height puts the first coded row at the bottom
    // and a height of -3 puts it at the top. The last case lacks the end code but has ended its
    // only row, which is enough; ending one row of three is refused as truncated in the
    // damaged-run cases.
    const DecodeCase cases[] = {
        {"RLE8", RunLengthBmp(8, 5, 3, kRunPalette, kRle8), D3DFMT_R8G8B8,
         {Gy, Gy, Gy, Gn, Gn,
          Bl, Bk, Gy, Gy, Gy,
          Rd, Rd, Gn, Bl, Gn}, 5},
        {"RLE8, top-down", RunLengthBmp(8, 5, -3, kRunPalette, kRle8), D3DFMT_R8G8B8,
         {Rd, Rd, Gn, Bl, Gn,
          Bl, Bk, Gy, Gy, Gy,
          Gy, Gy, Gy, Gn, Gn}, 5},
        {"RLE4", RunLengthBmp(4, 5, 3, kRunPalette, kRle4), D3DFMT_R8G8B8,
         {Gy, Gn, Rd, Gn, Bl,
          Bl, Rd, Gn, Bl, Rd,
          Rd, Gn, Rd, Gn, Rd}, 5},
        {"RLE8 whose every row ended, with no end of picture", RunLengthBmp(8, 2, 1, kRunPalette, Runs({2, 1, 0, 0})),
         D3DFMT_R8G8B8, {Rd, Rd}, 2},
    };
    for (const DecodeCase& c : cases)
        ExpectDecodes(c);
}

std::string PictureFixture(const char* name)
{
    // Without the variable the path is relative, so the tests must then run from the folder that
    // holds tests/fixtures. A file that can't be opened gives an empty string here and no error of
    // its own.
    const char* folder = std::getenv("TAMARO_FIXTURES");
    std::ifstream in(std::string(folder != nullptr ? folder : "tests/fixtures") + "/picture/" + name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The 4 x 3 picture every PNG fixture holds, top row first.
const std::vector<D3DCOLOR> kFixturePicture = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80402010,
                                               0xFFFFFFFF, 0x00000000, 0xFF808080, 0xC0123456,
                                               0xFF010203, 0x40FEDCBA, 0xFF00FFFF, 0xFFFF00FF};

TEST(ImageDecodeTest, PngVariantsReadTheirStoredValues)
{
    // 16-bit samples keep their high byte whatever the gamma chunk says.
    for (const char* name : {"rgba-interlaced.png", "rgba16-linear-gamma.png", "palette-alpha.png"}) {
        // The three files store the same picture in different ways, so a single list of expected
        // pixels serves them all.
        const std::string bytes = PictureFixture(name);
        D3DXIMAGE_INFO info{};
        ArgbImage image;
        ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), &image, &info)) << name;
        EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8) << name;
        EXPECT_EQ(image.width, 4u) << name;
        // Exact equality also shows that colours aren't multiplied by alpha: 0x40FEDCBA has
        // channels larger than its alpha, which a multiplied pixel couldn't have.
        EXPECT_EQ(image.pixels, kFixturePicture) << name;
    }
}

TEST(ImageDecodeTest, ImageMagicksBmpAndTgaVariantsDecode)
{
    // ImageMagick's files of that picture with its alpha dropped: a run-length
    // 8-bit BMP, an OS/2 BMP of a 4-bit palette and a run-length colour-mapped
    // TGA (flipped before writing, as ImageMagick writes rows top first but
    // marks them bottom-up).
    std::vector<D3DCOLOR> opaque = kFixturePicture;
    // Only alpha changes: 0x80402010 becomes 0xFF402010, and the fully transparent pixel becomes
    // opaque black.
    for (D3DCOLOR& c : opaque)
        c |= 0xFF000000;
    for (const char* name : {"rle8.bmp", "os2-palette.bmp", "palette-rle.tga"}) {
        const std::string bytes = PictureFixture(name);
        // The width has to be given, as these pictures are 4 wide and not kWidth; twelve pixels
        // then make 3 rows.
        ExpectDecodes({name, bytes, D3DFMT_R8G8B8, opaque, 4});
    }
}

// Collects lines outside any test because CaptureLog receives nothing but the line. ExpectRefused
// clears it first, so one case can't pass on the text of another.
std::string g_log;

void CaptureLog(const char* line) { g_log += std::string(line) + "\n"; }

// Overwrites bytes in a copy without changing its length, so later offsets still hold. The offset
// plus the patch must lie within the file: replacing past the end would lengthen it. Patches
// containing zero bytes need an explicit length, as a plain literal stops at the first zero.
std::string Patched(std::string bytes, size_t offset, const std::string& with)
{
    return bytes.replace(offset, with.size(), with);
}

// The logged text is only a part of the expected line, which leaves room for other details in the
// message.
struct RefusalCase {
    const char* name;
    std::string bytes;
    const char* logged;
};

// Checks that a refusal returns false, logs its reason and leaves no pixels behind. The decode is
// checked without ending the function, so the log sink is reset even when a file is wrongly
// accepted.
void ExpectRefused(const RefusalCase& c)
{
    g_log.clear();
    platform::SetPlatformLogSink(CaptureLog);
    D3DXIMAGE_INFO info{};
    ArgbImage image;
    EXPECT_FALSE(DecodeImage(c.bytes.data(), c.bytes.size(), &image, &info)) << c.name;
    platform::SetPlatformLogSink(nullptr);
    // A search backwards from position 0 can match only at the start, so the refusal has to be the
    // first thing logged.
    EXPECT_EQ(g_log.rfind("d3dx9: picture refused: ", 0), 0u) << c.name << ": " << g_log;
    EXPECT_NE(g_log.find(c.logged), std::string::npos) << c.name << ": " << g_log;
    EXPECT_TRUE(image.pixels.empty()) << c.name;
}

TEST(ImageDecodeTest, DamagedAndLyingHeadersAreRefusedWithALogLine)
{
    // Sound files to damage. In the BMP, byte 10 holds the pixel offset, 14 the info header size,
    // 18 the width, 22 the height, 28 the bit depth, 30 the compression and 46 the palette size.
    // In the TGA, byte 0 holds the identification length, 1 to 7 the map and image types and the
    // map's layout, 12 the width, 14 the height and 16 the bit depth.
    const std::string bmp = Bmp({24});
    const std::string pal = Bmp({8});
    const std::string tga = Tga({2, 24});
    const std::string rle = Tga({10, 32, true});
    // The extreme values aim at the arithmetic as well as the limits. A height of 0x80000000 is
    // the lowest signed value, which can't be negated in 32 bits, and an offset of 0x7FFFFFF0
    // comes close to overflow when a size is added. The patched TGA map claims 65535 entries of 3
    // bytes, 196605 bytes that the file doesn't have.
    const RefusalCase cases[] = {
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
        {"BMP 12-bit", Patched(bmp, 28, Le(12, 2)), "unsupported BMP bit depth"},
        {"BMP holding a JPEG", Patched(pal, 30, Le(4, 4)), "unsupported BMP compression"},
        {"TGA cut inside the header", tga.substr(0, 17), "not a picture file"},
        {"TGA cut by one pixel byte", tga.substr(0, tga.size() - 1), "truncated TGA pixels"},
        {"TGA runs ending early", rle.substr(0, rle.size() - 1), "truncated TGA pixels"},
        {"TGA identification past the end", Patched(tga, 0, "\xFF"), "truncated TGA pixels"},
        {"TGA colour map past the end", Patched(tga, 1, std::string("\x01\x02\0\0\xFF\xFF\x18", 7)),
         "truncated TGA pixels"},
        {"TGA colour-mapped without a map", Patched(tga, 2, "\x01"), "unsupported TGA variant"},
        {"TGA 12-bit", Patched(tga, 16, "\x0C"), "unsupported TGA variant"},
        {"TGA 65535 wide", Patched(tga, 12, Le(0xFFFF, 2)), "too large"},
        {"TGA 0 high", Patched(tga, 14, Le(0, 2)), "no pixels"},
        {"JPEG of 316 progressive scans", PictureFixture("progressive-316-scans.jpg"), "more than 256 JPEG scans"},
    };
    for (const RefusalCase& c : cases)
        ExpectRefused(c);
}

TEST(ImageDecodeTest, DamagedRunsMasksAndMapsAreRefusedWithALogLine)
{
    // Both helpers make pictures of 5 x 3 with valid headers, so the run codes are the only thing
    // at fault. In these codes, a zero byte followed by 0 ends a row, by 1 ends the picture, by 2
    // moves, and by a larger number stores that many pixels.
    const auto rle8 = [](std::initializer_list<int> runs) { return RunLengthBmp(8, 5, 3, kRunPalette, Runs(runs)); };
    const auto rle4 = [](std::initializer_list<int> runs) { return RunLengthBmp(4, 5, 3, kRunPalette, Runs(runs)); };
    // Compression 3 makes the header carry the masks; the fourth, for alpha, stays zero so that a
    // refusal comes from the colour masks alone.
    const auto fields16 = [](uint32_t r, uint32_t g, uint32_t b) {
        return Bmp({16, false, 40, 3, false, {r, g, b, 0}});
    };
    // The palette starts at byte 26, after 14 bytes of file header and 12 of info header. Cutting
    // at 30 thus leaves 4 bytes of it, and a pixel offset of 27 leaves room for 1.
    const std::string os2 = Bmp({8, false, 12});
    // Six entries numbered from 3, so indices 3 to 8 are valid. The cases patch the last index to
    // 9 and to 2, the nearest values outside on either side.
    const std::string mapped = Tga({1, 8, false, false, 0, 24, 3});
    // This map starts at 0, so 6 is the first index past its six entries.
    const std::string mappedRle = Tga({9, 8, true, false, 0, 24});
    const std::string tga16 = Tga({2, 16});
    // The 18-byte header and six 3-byte entries end at 36. The first run's count byte is there and
    // its colour index comes next, which is why the patch goes to mapEnd + 1.
    const size_t mapEnd = 18 + 6 * 3;
    // The run cases overstep by little: 6 pixels in a row of 5, or a fourth row end in a picture
    // of 3 rows. Moving up 3 rows is refused only once a run follows, while moving up 4 is refused
    // at once. Among the masks, 0x7C01 has a stray lowest bit, 0xFC00 shares bit 10 with 0x07E0,
    // and 0x7C000 reaches beyond a 16-bit pixel.
    const RefusalCase cases[] = {
        {"RLE8 run past the right edge", rle8({6, 1, 0, 1}), "BMP runs leave the picture"},
        {"RLE8 stored run past the right edge", rle8({4, 1, 0, 3, 1, 1, 1, 0, 0, 1}), "BMP runs leave the picture"},
        {"RLE4 run past the right edge", rle4({6, 0x12, 0, 1}), "BMP runs leave the picture"},
        {"RLE4 stored run past the right edge", rle4({0, 7, 0x11, 0x11, 0x11, 0x10, 0, 1}),
         "BMP runs leave the picture"},
        {"RLE8 move past the right edge", rle8({0, 2, 6, 0, 0, 1}), "BMP runs leave the picture"},
        {"RLE8 move past the last row", rle8({0, 2, 0, 4, 0, 1}), "BMP runs leave the picture"},
        {"RLE8 run after the last row", rle8({0, 2, 0, 3, 1, 1, 0, 1}), "BMP runs leave the picture"},
        {"RLE8 row ended after the last", rle8({0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), "BMP runs leave the picture"},
        {"RLE8 runs ending early", rle8({5, 1, 0, 0}), "truncated BMP runs"},
        {"RLE8 stored run cut short", rle8({0, 5, 1, 2}), "truncated BMP runs"},
        {"RLE8 move cut short", rle8({0, 2, 1}), "truncated BMP runs"},
        {"RLE8 of no runs", rle8({}), "truncated BMP pixels"},
        {"RLE8 of 4-bit pixels", Patched(rle4({0, 1}), 30, Le(1, 4)), "unsupported BMP compression"},
        {"bit fields not one run of bits", fields16(0x7C01, 0x03E0, 0x001E), "unsupported BMP bit fields"},
        {"bit fields overlapping", fields16(0xFC00, 0x07E0, 0x001F), "unsupported BMP bit fields"},
        {"bit fields past 16 bits", fields16(0x7C000, 0x03E0, 0x001F), "unsupported BMP bit fields"},
        {"bit fields of no colour", fields16(0, 0, 0), "unsupported BMP bit fields"},
        {"alpha mask over blue", Bmp({32, false, 124, 3, false, {0xFF0000, 0xFF00, 0xFF, 0xFF0000FF}}),
         "unsupported BMP bit fields"},
        {"24-bit bit fields", Bmp({24, false, 40, 3}), "unsupported BMP compression"},
        {"OS/2 palette cut", os2.substr(0, 30), "damaged BMP palette"},
        {"OS/2 pixels over the palette", Patched(os2, 10, Le(27, 4)), "damaged BMP palette"},
        {"OS/2 pixels cut", os2.substr(0, os2.size() - 1), "truncated BMP pixels"},
        {"TGA colour index past the map", Patched(mapped, mapped.size() - 1, "\x09"),
         "TGA colour index outside the colour map"},
        {"TGA colour index below the first entry", Patched(mapped, mapped.size() - 1, "\x02"),
         "TGA colour index outside the colour map"},
        {"TGA repeated colour index past the map", Patched(mappedRle, mapEnd + 1, "\x06"),
         "TGA colour index outside the colour map"},
        {"TGA colour map of no entries", Patched(mapped, 5, Le(0, 2)), "damaged TGA colour map"},
        {"TGA colour map of 8-bit entries", Patched(mapped, 7, "\x08"), "unsupported TGA variant"},
        {"TGA colour-mapped 24-bit indices", Patched(mapped, 16, "\x18"), "unsupported TGA variant"},
        {"TGA colour map past the end", Patched(mapped, 5, Le(0xFFFF, 2)), "truncated TGA pixels"},
        {"TGA colour-mapped runs ending early", mappedRle.substr(0, mappedRle.size() - 1), "truncated TGA pixels"},
        {"TGA 16-bit cut by one byte", tga16.substr(0, tga16.size() - 1), "truncated TGA pixels"},
    };
    for (const RefusalCase& c : cases)
        ExpectRefused(c);
}

} // namespace
