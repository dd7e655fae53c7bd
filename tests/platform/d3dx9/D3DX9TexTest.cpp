/*
 * Runs the D3DX texture and surface calls against a headless device and compares the results with
 * known pixels or bytes. Most tests start from Saved, which writes kPicture through the library's
 * own save call and hands back the file bytes; the in-memory loaders then turn those bytes into
 * textures or surfaces. Pixels reads results back by converting them to A8R8G8B8 in system memory,
 * so one set of expected values serves different formats and pools. The DDS test builds its file
 * by hand, and the managed-texture test compares raw locked bytes instead of converted pixels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3dx9/D3DX9Tex.h"
#include "tests/support/platform/HeadlessDevice.h"
#include "tests/support/platform/TempFolder.h"

namespace {

// A 3 x 2 picture with distinct, partly transparent pixels.
const D3DCOLOR kPicture[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0x80402010, 0xFF000000};

class D3DX9TexTest : public HeadlessDevice {
protected:
    // The pixels of level 0 of a lockable texture, as ARGB.
    std::vector<D3DCOLOR> Pixels(IDirect3DTexture9* texture, UINT level = 0)
    {
        // A level's own size must be asked for, since it shrinks down the chain: level 1 of a 6 x
        // 4 texture is 3 x 2.
        D3DSURFACE_DESC desc;
        texture->GetLevelDesc(level, &desc);
        IDirect3DSurface9* surface = nullptr;
        texture->GetSurfaceLevel(level, &surface);
        std::vector<D3DCOLOR> pixels = Pixels(surface, desc.Width, desc.Height);
        surface->Release();
        return pixels;
    }

    // Read back through a system-memory A8R8G8B8 copy, whatever the surface.
    std::vector<D3DCOLOR> Pixels(IDirect3DSurface9* surface, UINT width, UINT height)
    {
        // Render targets made without the lockable flag can't be read directly, so the pixels go
        // through this copy, which can always be locked for reading.
        IDirect3DSurface9* copy = nullptr;
        EXPECT_EQ(m_device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                        nullptr),
                  D3D_OK);
        EXPECT_EQ(D3DXLoadSurfaceFromSurface(copy, nullptr, nullptr, surface, nullptr, nullptr, D3DX_FILTER_NONE, 0),
                  D3D_OK);
        D3DLOCKED_RECT locked;
        copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        std::vector<D3DCOLOR> pixels;
        // Rows are taken one by one because Pitch counts bytes and may be larger than width * 4;
        // the result has no padding, so pixel (x, y) is at y * width + x.
        for (UINT y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const D3DCOLOR*>(static_cast<const uint8_t*>(locked.pBits) +
                                                                y * locked.Pitch);
            pixels.insert(pixels.end(), row, row + width);
        }
        copy->UnlockRect();
        copy->Release();
        return pixels;
    }

    // The picture saved in that file format, read back whole.
    std::string Saved(D3DXIMAGE_FILEFORMAT format)
    {
        IDirect3DTexture9* texture = MakeTexture(3, 2, kPicture);
        IDirect3DSurface9* surface = nullptr;
        texture->GetSurfaceLevel(0, &surface);
        // The format's number keeps files apart when one test saves several, as the PNG and JPEG
        // of the damaged-picture test.
        const std::string name = "picture" + std::to_string(format);
        EXPECT_EQ(D3DXSaveSurfaceToFileA(m_folder.File(name).c_str(), format, surface, nullptr, nullptr), D3D_OK);
        surface->Release();
        texture->Release();
        return m_folder.Read(name);
    }

    TempFolder m_folder;
};

TEST_F(D3DX9TexTest, SavedPicturesReadBackWithTheirFormats)
{
    // What a saved file should report about itself. Files that aren't exact have only their header
    // information checked, because JPEG compression changes pixel values.
    struct Case {
        D3DXIMAGE_FILEFORMAT file;
        D3DFORMAT format;
        bool exact;
    };
    const Case cases[] = {
        {D3DXIFF_PNG, D3DFMT_A8R8G8B8, true},
        {D3DXIFF_TGA, D3DFMT_A8R8G8B8, true},
        {D3DXIFF_BMP, D3DFMT_R8G8B8, true},
        {D3DXIFF_JPG, D3DFMT_X8R8G8B8, false},
    };
    for (const Case& c : cases) {
        const std::string bytes = Saved(c.file);
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(bytes.data(), static_cast<UINT>(bytes.size()), &info), D3D_OK)
            << c.file;
        EXPECT_EQ(info.ImageFileFormat, c.file);
        EXPECT_EQ(info.Format, c.format) << c.file;
        EXPECT_EQ(info.Width, 3u);
        EXPECT_EQ(info.Height, 2u);
        if (!c.exact)
            continue;
        IDirect3DTexture9* texture = nullptr;
        // Zero width and height take the picture's own 3 x 2 size, so index i means the same pixel
        // in the texture and in kPicture.
        ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, bytes.data(), static_cast<UINT>(bytes.size()), 0, 0,
                                                      1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                      D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
                  D3D_OK);
        const std::vector<D3DCOLOR> pixels = Pixels(texture);
        for (int i = 0; i < 6; ++i) {
            // The 24-bit BMP has no room for alpha, so its pixels come back opaque: 0x80402010 is
            // expected as 0xFF402010.
            const D3DCOLOR expected = c.format == D3DFMT_A8R8G8B8 ? kPicture[i] : (kPicture[i] | 0xFF000000);
            EXPECT_EQ(pixels[i], expected) << c.file << " pixel " << i;
        }
        texture->Release();
    }
}

TEST_F(D3DX9TexTest, TexturesAreScaledKeyedAndConvertedWithAFullChain)
{
    const std::string png = Saved(D3DXIFF_PNG);
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    // Point-scaled to 6 x 4 in A4R4G4B4, white keyed out.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, png.data(), static_cast<UINT>(png.size()), 6, 4,
                                                  D3DX_DEFAULT, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED,
                                                  D3DX_FILTER_POINT, D3DX_DEFAULT, 0xFFFFFFFF, &info, nullptr,
                                                  &texture),
              D3D_OK);
    // The information describes the file, not the texture made from it, so the width stays 3
    // although the texture is 6 wide.
    EXPECT_EQ(info.Width, 3u);
    // The full chain is 6 x 4, 3 x 2 and 1 x 1: sizes are halved, rounded down and kept at 1 or
    // more.
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    const std::vector<D3DCOLOR> pixels = Pixels(texture);
    // Doubling by point sampling turns each source pixel into a 2 x 2 block, so columns 0 and 1
    // are both red and green starts at column 2.
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[1], 0xFFFF0000u);
    EXPECT_EQ(pixels[2], 0xFF00FF00u);
    EXPECT_EQ(pixels[2 * 6 + 0], 0u) << "the white key is transparent black";
    EXPECT_EQ(pixels[2 * 6 + 2], 0x88442211u) << "A4R4G4B4 keeps four bits a channel";
    // Each further level holds the means of 2 x 2 pixels of the one above.
    const std::vector<D3DCOLOR> half = Pixels(texture, 1);
    // The blocks of level 0 are uniform, so their means are the source pixels again, now with the
    // key and the four-bit rounding applied.
    EXPECT_EQ(half, (std::vector<D3DCOLOR>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0, 0x88442211, 0xFF000000}));
    EXPECT_EQ(Pixels(texture, 2).size(), 1u);
    texture->Release();

    // Keyed before scaling: a linear blend towards the keyed white fades
    // out instead of turning pale.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, png.data(), static_cast<UINT>(png.size()), 6, 4, 1, 0,
                                                  D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR, D3DX_DEFAULT,
                                                  0xFFFFFFFF, nullptr, nullptr, &texture),
              D3D_OK);
    // Column 0 of row 2 samples a quarter of the red pixel above and three quarters of the keyed
    // one. A quarter of 255 is 63.75, which rounds to 0x40 in alpha and red. Keying after the
    // blend would miss it, as the mixed colour no longer equals the key.
    EXPECT_EQ(Pixels(texture)[2 * 6], 0x40400000u);
    texture->Release();
}

TEST_F(D3DX9TexTest, SurfacesLoadRectanglesAndCopyBetweenPools)
{
    const std::string png = Saved(D3DXIFF_PNG);
    IDirect3DSurface9* target = nullptr;
    // The target isn't lockable (the FALSE argument), so the load has to reach it by some way
    // other than a lock on it.
    ASSERT_EQ(m_device->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &target, nullptr),
              D3D_OK);
    // The background colour isn't in the picture, so a write outside the destination rectangle
    // would show.
    ASSERT_EQ(m_device->ColorFill(target, nullptr, 0xFF101010), D3D_OK);
    // Right and bottom edges are exclusive: this takes columns 1 and 2 of both rows. Both
    // rectangles are 2 x 2, as nothing is to be scaled.
    const RECT source = {1, 0, 3, 2};
    const RECT dest = {2, 2, 4, 4};
    ASSERT_EQ(D3DXLoadSurfaceFromFileInMemory(target, nullptr, &dest, png.data(), static_cast<UINT>(png.size()),
                                              &source, D3DX_FILTER_NONE, 0, nullptr),
              D3D_OK);
    const std::vector<D3DCOLOR> pixels = Pixels(target, 4, 4);
    EXPECT_EQ(pixels[0], 0xFF101010u);
    // Target pixel (2, 2) receives picture pixel (1, 0), the green one, and (3, 3) receives (2,
    // 1), the black one.
    EXPECT_EQ(pixels[2 * 4 + 2], 0xFF00FF00u);
    EXPECT_EQ(pixels[3 * 4 + 3], 0xFF000000u);
    // A rectangle outside the surface is refused.
    const RECT outside = {3, 3, 5, 5};
    EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(target, nullptr, &outside, png.data(), static_cast<UINT>(png.size()),
                                              nullptr, D3DX_FILTER_NONE, 0, nullptr),
              D3DERR_INVALIDCALL);
    target->Release();
}

TEST_F(D3DX9TexTest, UncompressedDdsFilesLoad)
{
    // Four bytes of magic and a 124-byte header. Fields not set below stay zero.
    std::string dds(128, '\0');
    auto put = [&](size_t offset, DWORD value) { std::memcpy(&dds[offset], &value, 4); };
    dds.replace(0, 4, "DDS ");
    put(4, 124);
    put(12, 1);  // height
    put(16, 2);  // width
    put(76, 32); // pixel format size
    // Flags for uncompressed RGB with alpha; the bit count and the red, green, blue and alpha
    // masks that follow describe A8R8G8B8.
    put(80, 0x41);
    put(88, 32);
    put(92, 0x00FF0000);
    put(96, 0x0000FF00);
    put(100, 0x000000FF);
    put(104, 0xFF000000);
    // Two 4-byte texels for the 2 x 1 picture, which bring the file to 136 bytes.
    const DWORD texels[2] = {0x80FF0000, 0xFF00FF00};
    dds.append(reinterpret_cast<const char*>(texels), sizeof texels);
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(dds.data(), static_cast<UINT>(dds.size()), &info), D3D_OK);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_DDS);
    EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, dds.data(), static_cast<UINT>(dds.size()), 0, 0, 1, 0,
                                                  D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0,
                                                  nullptr, nullptr, &texture),
              D3D_OK);
    EXPECT_EQ(Pixels(texture), (std::vector<D3DCOLOR>{0x80FF0000, 0xFF00FF00}));
    texture->Release();
    // One texel short.
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(dds.data(), static_cast<UINT>(dds.size() - 1), &info),
              D3DXERR_INVALIDDATA);
}

// A managed texture that a loader wrote without locking it holds those bytes
// when it is first locked, in every format, and a later load reaches what a
// lock then reads.
TEST_F(D3DX9TexTest, ManagedTexturesLockWhatWasLoadedIntoThem)
{
    const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4,
                                 D3DFMT_A8,       D3DFMT_L8,       D3DFMT_A8L8,   D3DFMT_DXT1};
    // Four pixels a side is exactly one DXT1 block, so the compressed format fits the same loop as
    // the others.
    constexpr UINT kSide = 4;
    for (const D3DFORMAT format : formats) {
        // Two system-memory levels of distinct bytes to load from.
        IDirect3DTexture9* sources[2] = {};
        std::vector<uint8_t> bytes[2];
        UINT rowBytes = 0;
        UINT rows = 0;
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(m_device->CreateTexture(kSide, kSide, 1, 0, format, D3DPOOL_SYSTEMMEM, &sources[i], nullptr),
                      D3D_OK)
                << format;
            D3DLOCKED_RECT locked;
            ASSERT_EQ(sources[i]->LockRect(0, &locked, nullptr, 0), D3D_OK);
            rowBytes = static_cast<UINT>(locked.Pitch);
            // DXT1 stores a row of blocks for four rows of pixels, so this texture has a single
            // row of bytes.
            rows = format == D3DFMT_DXT1 ? 1 : kSide;
            // The two sources differ at each byte, because 101 is no multiple of 256: the first
            // starts 5, 42, 79 and the second 106, 143, 180. A lock that returns the older load
            // can't pass by chance.
            for (UINT b = 0; b < rowBytes * rows; ++b)
                bytes[i].push_back(static_cast<uint8_t>(b * 37 + i * 101 + 5));
            std::memcpy(locked.pBits, bytes[i].data(), bytes[i].size());
            sources[i]->UnlockRect(0);
        }
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(m_device->CreateTexture(kSide, kSide, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        IDirect3DSurface9* level = nullptr;
        texture->GetSurfaceLevel(0, &level);
        // Writes the managed texture only through the loader; locking it here would defeat the
        // test, which needs the first lock to come after a load.
        const auto load = [&](IDirect3DTexture9* source) {
            IDirect3DSurface9* from = nullptr;
            source->GetSurfaceLevel(0, &from);
            EXPECT_EQ(D3DXLoadSurfaceFromSurface(level, nullptr, nullptr, from, nullptr, nullptr, D3DX_FILTER_NONE, 0),
                      D3D_OK);
            from->Release();
        };
        // Copies rowBytes from each row by the texture's own pitch, which may differ from that of
        // the source the bytes came from.
        const auto locked = [&] {
            D3DLOCKED_RECT rect;
            EXPECT_EQ(texture->LockRect(0, &rect, nullptr, 0), D3D_OK);
            std::vector<uint8_t> read;
            for (UINT y = 0; y < rows; ++y) {
                const auto* row = static_cast<const uint8_t*>(rect.pBits) + y * rect.Pitch;
                read.insert(read.end(), row, row + rowBytes);
            }
            texture->UnlockRect(0);
            return read;
        };
        load(sources[0]);
        EXPECT_EQ(locked(), bytes[0]) << format;
        // By now the texture has been locked once, so a copy kept from that lock must be brought
        // up to date by this load.
        load(sources[1]);
        EXPECT_EQ(locked(), bytes[1]) << format << ": a load after the first lock";
        level->Release();
        texture->Release();
        sources[0]->Release();
        sources[1]->Release();
    }
}

TEST_F(D3DX9TexTest, DamagedAndHugePicturesAreRefused)
{
    const std::string png = Saved(D3DXIFF_PNG);
    std::string huge = png;
    // IHDR width 0x00010000: larger than any texture.
    huge[16] = 0;
    // A PNG's width is a big-endian number at byte 16, after the 8-byte signature and the chunk's
    // length and name; 00 01 00 00 makes it 65536.
    huge[17] = 1;
    huge[18] = 0;
    huge[19] = 0;
    const std::string jpg = Saved(D3DXIFF_JPG);
    // The 30-byte piece ends inside the PNG's first chunk, which runs to byte 33; the later cuts
    // leave the headers whole and lose picture data.
    const std::string cases[] = {"",   png.substr(0, 30), png.substr(0, png.size() / 2), huge, "BM\x10",
                                 jpg.substr(0, 20), jpg.substr(0, jpg.size() - 10)};
    for (const std::string& bytes : cases) {
        // Starts as a non-null value that is never dereferenced, so the check below shows that the
        // failing call itself cleared the pointer.
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
        EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, bytes.data(), static_cast<UINT>(bytes.size()), 0, 0,
                                                      1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                      D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
                  D3DXERR_INVALIDDATA)
            << bytes.size();
        EXPECT_EQ(texture, nullptr);
    }
}

} // namespace
