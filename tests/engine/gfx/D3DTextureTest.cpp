/*
 * Checks the life of a texture: loading and sharing, shrinking, format fallback, refused files,
 * survival over a device reset, partial loads, drawing and use as a render target. Most tests load
 * a 4 x 2 picture of known colours, then inspect the recorded fields, the texels that Backup
 * copies to lockable memory, or the captured back buffer. Shared textures are counted references
 * in g_TextureList, so the order and number of Release calls matter. The shrink factor and the
 * refused formats are global settings that outlast a test, and the fixture resets them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "engine/gfx/D3DTexture.h"
#include "platform/d3d9/D3D9Platform.h"
#include "platform/d3dx9/D3DX9Tex.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

class D3DTextureTest : public D3DApplicationFixture {
protected:
    // Puts the global settings back even when an ASSERT has left a test early. The formats listed
    // are those the fallback test refuses; another refused there has to be added here.
    void TearDown() override
    {
        for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A8L8})
            platform::d3d9::SetFormatRefused(format, false);
        // The shrink test leaves the factor at 2 and relies on this line.
        D3D_SetTextureShrink(1);
        D3DApplicationFixture::TearDown();
    }

    // A 4 x 2 picture: red, green, blue, white on top, then half-transparent grey.
    std::string SmallPicture()
    {
        // The lower row has alpha and grey both at 0x80, which makes it easy to see whether the
        // alpha was kept, blended or dropped.
        return WritePicture("small.png", 4, 2, [](int x, int y) {
            const D3DCOLOR top[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
            return y == 0 ? top[x] : D3DCOLOR{0x80808080};
        });
    }

    // Loads with the defaults most tests want and passes on one reference, which the caller
    // releases. Null means the load failed, and the EXPECT has then already reported it.
    D3DTexture* Load(const std::string& path, DWORD options = 0, D3DFORMAT format = D3DFMT_UNKNOWN,
                     DWORD filter = D3DX_FILTER_POINT, D3DPOOL pool = D3DPOOL_MANAGED)
    {
        D3DTexture* texture = nullptr;
        EXPECT_EQ(D3D_LoadTexture(path.c_str(), &texture, options, 0, format, pool, filter, 0), D3D_OK);
        return texture;
    }
};

TEST_F(D3DTextureTest, LoadingAPictureRecordsItsSizesAndNameAndShares)
{
    const std::string path = SmallPicture();
    D3DTexture* first = Load(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_name, "small.png");
    EXPECT_EQ(first->m_fileName, path);
    EXPECT_EQ(first->m_format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(first->m_width, 4);
    EXPECT_EQ(first->m_usedHeight, 2);
    EXPECT_EQ(first->m_imageWidth, 4);

    // Same file (any letter case), format 0 and filter 1 share.
    std::string upper = path;
    // Only the nine characters of "small.png" are changed; the folder part keeps its case.
    upper.replace(upper.size() - 9, 9, "SMALL.PNG");
    // Finding takes no reference: the count is still 1 here, and the load that follows makes it 2.
    EXPECT_EQ(D3D_FindTexture(upper.c_str(), 0, D3DFMT_UNKNOWN, D3DX_FILTER_NONE), first);
    D3DTexture* again = Load(path, 0, D3DFMT_UNKNOWN, D3DX_FILTER_NONE);
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->m_references, 2);
    // Naming the format and filter the texture already has shares it as well, which brings the
    // count to 3.
    D3DTexture* sameFormat = Load(path, 0, D3DFMT_A8R8G8B8, D3DX_FILTER_POINT);
    EXPECT_EQ(sameFormat, first);

    // Another filter, another format or the unshared option make new ones.
    D3DTexture* otherFilter = Load(path, 0, D3DFMT_UNKNOWN, D3DX_FILTER_LINEAR);
    D3DTexture* otherFormat = Load(path, 0, D3DFMT_A4R4G4B4, D3DX_FILTER_POINT);
    D3DTexture* unshared = Load(path, D3DTexture::kLoadUnshared);
    for (D3DTexture* made : {otherFilter, otherFormat, unshared}) {
        EXPECT_NE(made, first);
        // A count of 0 after one Release shows that these three were separate textures and not
        // further references to the first.
        EXPECT_EQ(made->Release(), 0);
    }
    // Three loads need three releases: 2, 1, then 0, and only the last takes the texture off the
    // list.
    EXPECT_EQ(first->Release(), 2);
    EXPECT_EQ(first->Release(), 1);
    EXPECT_EQ(g_TextureList.Count(), 1);
    EXPECT_EQ(first->Release(), 0);
    EXPECT_EQ(g_TextureList.Count(), 0);
}

TEST_F(D3DTextureTest, ShrinkDividesTheTextureButKeepsTheImageSize)
{
    const std::string path = WritePicture("wide.png", 800, 600, [](int x, int) { return 0xFF000000u | x; });
    // A factor of 0 is not kept: the call returns 0 and the factor in force reads 1, so sizes are
    // never divided by zero.
    EXPECT_EQ(D3D_SetTextureShrink(0), 0u);
    EXPECT_EQ(D3D_GetTextureShrink(), 1u);
    D3D_SetTextureShrink(2);
    D3DTexture* texture = Load(path);
    ASSERT_NE(texture, nullptr);
    // 800 x 600 divided by 2 gives a 400 x 300 texture, while m_imageWidth and m_imageHeight keep
    // the size of the picture in the file.
    EXPECT_EQ(texture->m_width, 400);
    EXPECT_EQ(texture->m_height, 300);
    EXPECT_EQ(texture->m_usedWidth, 400);
    EXPECT_EQ(texture->m_imageWidth, 800);
    EXPECT_EQ(texture->m_imageHeight, 600);
    // The helper asked for point filtering; a shrunk load records linear instead.
    EXPECT_EQ(texture->m_filter, D3DX_FILTER_LINEAR);
    texture->Release();
}

TEST_F(D3DTextureTest, UnsupportedFormatsFallBackAlongTheChain)
{
    const std::string path = SmallPicture();
    // One request: the format asked for, the formats the device is made to refuse, and the
    // expected result and final format.
    struct Case {
        D3DFORMAT asked;
        std::vector<D3DFORMAT> refused;
        HRESULT result;
        D3DFORMAT made;
    };
    // A refused format is replaced by the next in its chain, so X8R8G8B8 becomes R5G6B5, and when
    // that is refused too the load fails. R8G8B8 ends as X8R8G8B8 with nothing refused by the
    // test.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, {D3DFMT_A8R8G8B8}, D3D_OK, D3DFMT_A4R4G4B4},
        {D3DFMT_X8R8G8B8, {D3DFMT_X8R8G8B8}, D3D_OK, D3DFMT_R5G6B5},
        {D3DFMT_L8, {}, D3D_OK, D3DFMT_L8},
        {D3DFMT_A8L8, {D3DFMT_A8L8}, D3D_OK, D3DFMT_X8R8G8B8},
        {D3DFMT_R8G8B8, {}, D3D_OK, D3DFMT_X8R8G8B8},
        {D3DFMT_X8R8G8B8, {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}, D3DERR_NOTAVAILABLE, D3DFMT_UNKNOWN},
    };
    for (const Case& c : cases) {
        for (D3DFORMAT format : c.refused)
            platform::d3d9::SetFormatRefused(format, true);
        // Starts as a non-null junk value, so the failing case also shows that the load stores
        // null; otherwise the code below would use the junk pointer.
        D3DTexture* texture = reinterpret_cast<D3DTexture*>(1);
        // Loaded unshared so that each case has to go through creation.
        EXPECT_EQ(D3D_LoadTexture(path.c_str(), &texture, D3DTexture::kLoadUnshared, 0, c.asked, D3DPOOL_MANAGED,
                                  D3DX_FILTER_POINT, 0),
                  c.result)
            << c.asked;
        if (texture != nullptr) {
            EXPECT_EQ(texture->m_format, c.made) << c.asked;
            texture->Release();
        }
        // Undone before the next case, since the cases build on each other's formats: A8L8 falls
        // back to X8R8G8B8, which an earlier case refuses.
        for (D3DFORMAT format : c.refused)
            platform::d3d9::SetFormatRefused(format, false);
    }
    EXPECT_TRUE(LogHas("D3DTexture::Create(memory): D3DERR_NOTAVAILABLE\r\n"));
    EXPECT_EQ(g_TextureList.Count(), 0);
}

TEST_F(D3DTextureTest, MissingOrDamagedFilesAreRefused)
{
    // The PNG signature is valid and the rest is not, so reading succeeds and decoding fails.
    m_folders.root.Write("program/broken.png", "\x89PNG\r\n\x1a\n-not-a-picture");
    D3DTexture* texture = nullptr;
    const std::string missing = m_folders.Program("missing.png");
    EXPECT_EQ(D3D_LoadTexture(missing.c_str(), &texture, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, 0), E_FAIL);
    EXPECT_EQ(texture, nullptr);
    const std::string broken = m_folders.Program("broken.png");
    EXPECT_EQ(D3D_LoadTexture(broken.c_str(), &texture, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, 0),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
    // The failed textures left no entry behind that a later load could share.
    EXPECT_EQ(g_TextureList.Count(), 0);
    // The two log lines show where each load stopped: the missing file while being read, the
    // damaged one while its bytes were turned into a texture.
    EXPECT_TRUE(LogHas("D3DTexture::Create(file): E_FAIL\r\n"));
    EXPECT_TRUE(LogHas("D3DTexture::Create(memory): D3DXERR_INVALIDDATA\r\n"));
}

TEST_F(D3DTextureTest, DefaultPoolTexturesComeBackAfterAReset)
{
    D3DTexture* kept = nullptr;
    // A default-pool render target loses its texels with the device, so this texture needs a
    // backup to survive.
    ASSERT_EQ(D3D_CreateTexture(&kept, 8, 8, D3DUSAGE_RENDERTARGET, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT), D3D_OK);
    EXPECT_EQ(kept->m_format, D3DFMT_A8R8G8B8) << "format 0 is the back buffer's";
    EXPECT_EQ(kept->m_flags, D3DTexture::kCreatedEmpty);
    ASSERT_EQ(kept->ColorFill(nullptr, 0xFF204080), D3D_OK);
    // A rectangle reaching past the texture fills only the part inside.
    const RECT past = {-3, 4, 20, 20};
    ASSERT_EQ(kept->ColorFill(&past, 0xFF00FF00), D3D_OK);

    // A managed texture is kept alive through the reset next to the default-pool one.
    D3DTexture* managed = Load(SmallPicture());
    ASSERT_EQ(LoseAndReset(), D3D_OK);
    ASSERT_NE(kept->m_texture, nullptr);
    EXPECT_NE(kept->m_backup, nullptr);

    IDirect3DTexture9* copy = nullptr;
    // Copies the texels to a texture that can be locked for reading. The caller owns the copy and
    // releases it.
    ASSERT_EQ(kept->Backup(&copy), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(copy->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* row0 = static_cast<const D3DCOLOR*>(locked.pBits);
    // Rows are found through the pitch in bytes, which may be more than the 8 * 4 = 32 bytes of
    // texels.
    const auto* row4 = reinterpret_cast<const D3DCOLOR*>(static_cast<const uint8_t*>(locked.pBits) + 4 * locked.Pitch);
    EXPECT_EQ(row0[0], 0xFF204080u);
    // The clipped rectangle covers columns 0 to 7 and rows 4 to 7, so row 0 keeps the first fill
    // and row 4 is green from end to end.
    EXPECT_EQ(row4[0], 0xFF00FF00u);
    EXPECT_EQ(row4[7], 0xFF00FF00u);
    copy->UnlockRect(0);
    copy->Release();

    // Without a backup a texture comes back opaque black.
    kept->m_backup->Release();
    kept->m_backup = nullptr;
    kept->m_texture->Release();
    // Both pointers are cleared after their release, so Restore has to make a new texture and
    // nothing is released twice.
    kept->m_texture = nullptr;
    ASSERT_EQ(kept->Restore(nullptr), D3D_OK);
    ASSERT_EQ(kept->Backup(&copy), D3D_OK);
    ASSERT_EQ(copy->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<const D3DCOLOR*>(locked.pBits)[0], 0xFF000000u);
    copy->UnlockRect(0);
    copy->Release();
    kept->Release();
    managed->Release();
}

TEST_F(D3DTextureTest, RenderTargetsOfEveryKindKeepTheirTexelsOverAReset)
{
    // Texels of distinct bytes, so that any conversion on the way shows.
    struct Case {
        D3DFORMAT format;
        UINT bytes;
    };
    // The byte count is that of one texel and sizes the buffers and row copies below, so it has to
    // match the format.
    const Case cases[] = {{D3DFMT_R16F, 2}, {D3DFMT_R32F, 4}, {D3DFMT_G16R16F, 4}, {D3DFMT_A16B16G16R16F, 8},
                          {D3DFMT_A8R8G8B8, 4}};
    for (const Case& c : cases) {
        D3DTexture* target = nullptr;
        ASSERT_EQ(D3D_CreateTexture(&target, 4, 2, D3DUSAGE_RENDERTARGET, c.format, D3DPOOL_DEFAULT), D3D_OK)
            << c.format;
        IDirect3DTexture9* texels = nullptr;
        ASSERT_EQ(D3DXCreateTexture(Device(), 4, 2, 1, 0, c.format, D3DPOOL_SYSTEMMEM, &texels), D3D_OK);
        // The largest case takes 4 * 2 * 8 = 64 bytes, exactly the 0x40 values of the pattern, so
        // no byte value repeats within a texture.
        std::vector<uint8_t> written(4 * 2 * c.bytes);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texels->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // The bytes run from 0x31 to 0x70. Even 0x70 as the high byte of a half or float leaves
        // the exponent below all ones, so no infinity or NaN arises that a copy might alter.
        for (size_t i = 0; i < written.size(); ++i)
            written[i] = static_cast<uint8_t>(0x31 + i % 0x40); // finite halves and floats
        // Rows are copied one at a time because the locked pitch may be wider than a row; with
        // two-byte texels, row 1 starts at byte 8 of the pattern.
        for (int y = 0; y < 2; ++y)
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, &written[y * 4 * c.bytes], 4 * c.bytes);
        texels->UnlockRect(0);
        // Restore serves here as the upload: it puts the pattern into the render target, which is
        // not locked directly.
        ASSERT_EQ(target->Restore(texels), D3D_OK) << c.format;
        texels->Release();

        ASSERT_EQ(LoseAndReset(), D3D_OK) << c.format;
        IDirect3DTexture9* copy = nullptr;
        ASSERT_EQ(target->Backup(&copy), D3D_OK) << c.format;
        ASSERT_EQ(copy->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        // Compares only the bytes of the texels, because the padding behind each row has no
        // defined content.
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(std::memcmp(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch,
                                  &written[y * 4 * c.bytes], 4 * c.bytes),
                      0)
                << c.format << " row " << y;
        copy->UnlockRect(0);
        copy->Release();
        target->Release();
    }
}

// Places the 4 x 2 picture at chosen offsets in an 8 x 4 texture. A picture at x = 6 would end at
// 10, past the width of 8, and is refused. At y = INT_MAX - 1 the lower edge would be 2147483648,
// one more than an int can hold, so that offset has to be refused before the sum is used.
TEST_F(D3DTextureTest, PicturesLoadIntoPartsOfAnEmptyTexture)
{
    D3DTexture* texture = nullptr;
    ASSERT_EQ(D3D_CreateTexture(&texture, 8, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3D_OK);
    // Covers columns 3 to 6 and rows 1 to 2.
    ASSERT_EQ(texture->LoadFromFile(SmallPicture().c_str(), 3, 1), D3D_OK);
    const RECT corner = {0, 0, 1, 1};
    const RECT source = {2, 0, 3, 1};
    const std::string bytes = m_folders.root.Read("program/small.png");
    // Takes the single blue texel at (2, 0) of the picture into the texture's top left corner. The
    // same PNG bytes are used, this time from memory.
    ASSERT_EQ(texture->Load(bytes.data(), static_cast<UINT>(bytes.size()), &corner, &source, D3DX_FILTER_NONE, 0),
              D3D_OK);
    EXPECT_EQ(texture->LoadFromFile(m_folders.Program("small.png").c_str(), 6, 0), D3DERR_INVALIDCALL)
        << "the picture reaches past the texture";
    EXPECT_TRUE(LogHas("D3DTexture::Load: D3DERR_INVALIDCALL\r\n"));
    // A script's largest offsets: the far edge is past any coordinate.
    for (const POINT at : {POINT{std::numeric_limits<int>::max(), 0}, POINT{0, std::numeric_limits<int>::max() - 1}})
        EXPECT_EQ(texture->LoadFromFile(SmallPicture().c_str(), at.x, at.y), E_INVALIDARG) << at.x << "," << at.y;
    EXPECT_TRUE(LogHas("lies outside the texture"));
    IDirect3DTexture9* copy = nullptr;
    ASSERT_EQ(texture->Backup(&copy), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(copy->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto row = [&](int y) {
        return reinterpret_cast<const D3DCOLOR*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch);
    };
    // Blue comes from the load out of memory. Red at column 3 and white at column 6 are the two
    // ends of the picture's top row.
    EXPECT_EQ(row(0)[0], 0xFF0000FFu);
    EXPECT_EQ(row(1)[3], 0xFFFF0000u);
    EXPECT_EQ(row(1)[6], 0xFFFFFFFFu);
    EXPECT_EQ(row(2)[3], 0x80808080u);
    EXPECT_EQ(row(3)[3], 0u) << "outside the picture the texture stays as made";
    copy->UnlockRect(0);
    copy->Release();
    texture->Release();
}

// Direct3D 9 puts pixel centres on whole coordinates, so a quad without a half-pixel shift would
// smear or miss its edges. The pixels just outside each quad are checked for that. The grey row is
// compared without its alpha; blended over the black background it would read about 0x40 instead
// of 0x80.
TEST_F(D3DTextureTest, QuadsMeetPixelsExactly)
{
    D3DTexture* texture = Load(SmallPicture());
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(Device()->BeginScene(), D3D_OK);
    EXPECT_EQ(texture->Draw(10, 20, nullptr, 0xFFFFFFFF), D3D_OK);
    // One green texel is stretched over 4 x 2 pixels. Right and bottom are exclusive, so column 43
    // is still green and column 44 is black.
    const RECT green = {1, 0, 2, 1};
    const RECT stretched = {40, 40, 44, 42};
    EXPECT_EQ(texture->StretchDraw(&stretched, &green, 0xFFFFFFFF), D3D_OK);
    const float area[4] = {60, 60, 62, 61};
    // Without a texture the quad takes the plain colour. The area covers just the pixels (60, 60)
    // and (61, 60).
    EXPECT_EQ(D3DTexture::DrawQuad(nullptr, area, nullptr, 0xFF112233), D3D_OK);
    ASSERT_EQ(Device()->EndScene(), D3D_OK);
    const platform::RgbaImage image = CaptureBackBuffer();
    struct Expected {
        int x, y;
        D3DCOLOR color;
    };
    const Expected pixels[] = {
        {10, 20, 0xFFFF0000}, {11, 20, 0xFF00FF00}, {12, 20, 0xFF0000FF}, {13, 20, 0xFFFFFFFF},
        {9, 20, 0xFF000000},  {14, 20, 0xFF000000}, {10, 19, 0xFF000000}, {10, 22, 0xFF000000},
        {40, 40, 0xFF00FF00}, {43, 41, 0xFF00FF00}, {44, 41, 0xFF000000}, {60, 60, 0xFF112233},
        {61, 60, 0xFF112233}, {62, 60, 0xFF000000}, {60, 61, 0xFF000000},
    };
    for (const Expected& p : pixels)
        EXPECT_EQ(PixelAt(image, p.x, p.y), p.color) << p.x << "," << p.y;
    // The half-transparent row draws as grey with the default blending off.
    EXPECT_EQ(PixelAt(image, 10, 21) & 0x00FFFFFF, 0x808080u);
    texture->Release();
}

// An exact power moves up as well: 4 gives 8 and 1024 gives 2048, so a caller whose size already
// fits gets twice that size. Pure arithmetic, hence no fixture and no device.
TEST(TextureHelpers, NextPowerOfTwoIsStrictlyGreater)
{
    const std::pair<UINT, UINT> cases[] = {{0, 1}, {1, 2}, {3, 4}, {4, 8}, {600, 1024}, {1024, 2048}};
    for (const auto& [n, power] : cases)
        EXPECT_EQ(NextPowerOfTwo(n), power) << n;
}

// The viewport has to follow the target: 64 x 32 while drawing to the texture, then 320 x 240
// again once a null texture selects the back buffer.
TEST_F(D3DTextureTest, RenderTargetSwitchesBetweenTextureAndBackBufferWithTheViewport)
{
    D3DTexture* texture = nullptr;
    ASSERT_EQ(D3D_CreateTexture(&texture, 64, 32, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT), D3D_OK);
    ASSERT_EQ(D3D_SetRenderTarget(g_D3DApplication, texture), D3D_OK);
    EXPECT_EQ(g_D3DApplication->m_viewport.Width, 64u);
    EXPECT_EQ(g_D3DApplication->m_viewport.Height, 32u);
    IDirect3DSurface9* target = nullptr;
    // Asks the device itself, so the switch is shown to have reached it and not only the
    // application's viewport. GetRenderTarget adds a reference, which is given back as soon as the
    // description is read.
    ASSERT_EQ(Device()->GetRenderTarget(0, &target), D3D_OK);
    D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    target->Release();
    EXPECT_EQ(desc.Width, 64u);

    ASSERT_EQ(D3D_SetRenderTarget(g_D3DApplication, nullptr), D3D_OK);
    EXPECT_EQ(g_D3DApplication->m_viewport.Width, 320u);
    EXPECT_EQ(g_D3DApplication->m_viewport.Height, 240u);
    // Released only after the back buffer is the target again.
    texture->Release();
}

TEST_F(D3DTextureTest, RefusedRenderTargetIsLoggedAndKeepsTheViewportTrue)
{
    D3DTexture* texture = nullptr;
    // Made without D3DUSAGE_RENDERTARGET, so the device refuses it as a target. The viewport must
    // then stay at the back buffer's size, because drawing still goes there.
    ASSERT_EQ(D3D_CreateTexture(&texture, 16, 16, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3D_OK);
    EXPECT_EQ(D3D_SetRenderTarget(g_D3DApplication, texture), D3DERR_INVALIDCALL);
    EXPECT_TRUE(LogHas("D3D_SetRenderTarget: D3DERR_INVALIDCALL"));
    EXPECT_EQ(g_D3DApplication->m_viewport.Width, 320u) << "still the back buffer's";
    texture->Release();
}

TEST_F(D3DTextureTest, RenderTargetNeedsADevice)
{
    // The fixture's own application does have a device, so E_FAIL here shows that the one passed
    // in is the one checked. A null application gives the same result.
    D3DApplication deviceless;
    EXPECT_EQ(D3D_SetRenderTarget(&deviceless, nullptr), E_FAIL);
    EXPECT_EQ(D3D_SetRenderTarget(nullptr, nullptr), E_FAIL);
}

} // namespace
