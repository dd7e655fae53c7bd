/*
 * Checks how a floor's seen flags become the alpha mask that the minimap is drawn with. The
 * fixture sets a 320 x 240 screen layout and can copy a mask's texels back to memory, where the
 * tests index them as x + y * width. One test compares a drawn frame with a stored picture, the
 * other two compare texels. The flags live in the tiles and not in the mask, so tiles may be
 * revealed before or after BuildMinimap.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/ScreenLayout.h"
#include "dungeon/floor/FloorParams.h"
#include "dungeon/floor/RogueMap.h"
#include "engine/gfx/D3DTexture.h"
#include "script/ScriptConstants.h"
#include "tests/dungeon/floor/FloorTestSupport.h"
#include "tests/support/D3DApplicationFixture.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

class Minimap : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        const ScreenLayout layout = ComputeScreenLayout(320, 240);
        g_ScreenScale = layout.scale;
        g_ScreenRect = layout.rect;
    }

    // The mask's texels, row by row.
    std::vector<BYTE> ReadMask(const RogueMap& map)
    {
        const auto width = static_cast<UINT>(map.maskTexture->m_width);
        const auto height = static_cast<UINT>(map.maskTexture->m_height);
        std::vector<BYTE> texels;
        // GetRenderTargetData needs a system-memory surface of the mask's own size and format. An
        // empty result means that a step failed, so callers check the size before they index.
        IDirect3DTexture9* copy = nullptr;
        if (Device()->CreateTexture(width, height, 1, 0, D3DFMT_A8, D3DPOOL_SYSTEMMEM, &copy, nullptr) != D3D_OK)
            return texels;
        IDirect3DSurface9* from = nullptr;
        IDirect3DSurface9* to = nullptr;
        map.maskTexture->m_texture->GetSurfaceLevel(0, &from);
        copy->GetSurfaceLevel(0, &to);
        D3DLOCKED_RECT locked;
        if (Device()->GetRenderTargetData(from, to) == D3D_OK && to->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
            for (UINT y = 0; y < height; ++y) {
                // Rows lie Pitch bytes apart, which may be more than width, so each row is copied
                // by itself; one copy of the whole block would take padding for texels.
                const auto* row = static_cast<const BYTE*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
                texels.insert(texels.end(), row, row + width);
            }
            to->UnlockRect();
        }
        to->Release();
        from->Release();
        copy->Release();
        return texels;
    }
};

// Seed 7's floor with its left half seen, drawn in the corner and centred as
// the floor scene draws it: half-transparent white, then added once more.
TEST_F(Minimap, SeedSevenHalfRevealedInTheCornerAndCentred)
{
    SeededRandom random(7);
    RogueMap map;
    ASSERT_TRUE(map.CreateRogueMap(ChooseRogueMapParam(STAGE_FOREST, 3, STAGETYPE_DUNGEON, 0, 0)));
    // Radius 0 marks one tile a call. There is no mask yet, so BuildMinimap has to paint these
    // tiles from their flags.
    for (int y = 0; y < map.tileHeight; ++y)
        for (int x = 0; x < map.tileWidth / 2; ++x)
            map.RevealAround(x, y, 0);
    ASSERT_TRUE(map.BuildMinimap(4));
    EXPECT_EQ(map.maskTexture->m_format, D3DFMT_A8);

    IDirect3DDevice9* device = Device();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204030, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    for (bool centred : {false, true}) {
        // The second draw leaves the destination factor at ONE, so both factors are set again for
        // the centred pass, which would otherwise be added twice.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        map.DrawMinimap(centred, centred ? 8.0f : 4.0f, 0x80FFFFFF);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        map.DrawMinimap(centred, centred ? 8.0f : 4.0f, 0x80FFFFFF);
    }
    device->EndScene();
    EXPECT_TRUE(MatchesGolden(CaptureBackBuffer(), "dungeon_minimap_seed7", 2));
}

TEST_F(Minimap, SeenFlagsKeptWithoutMaskPaintTheNewMask)
{
    RogueMap map;
    map.BuildSingleRoom(4, 4, TilesFromRows({"....", "....", "....", "...."}));
    map.RevealAround(0, 0, 1);
    EXPECT_EQ(map.tiles[5].seen, 1) << "flags are kept while there is no mask";
    ASSERT_TRUE(map.BuildMinimap(2));
    const std::vector<BYTE> texels = ReadMask(map);
    // Four tiles of two texels make 8 x 8. The seen square is tiles 0 and 1, texels 0 to 3, and
    // spills into texel 4; texel 6, in tile 3, stays clear.
    ASSERT_EQ(texels.size(), 64u);
    EXPECT_EQ(texels[0], 0xFF);
    EXPECT_EQ(texels[4], 0xFF) << "the seen square reaches one texel past its tiles";
    EXPECT_EQ(texels[6], 0x00);
    EXPECT_EQ(texels[6 * 8], 0x00);
}

// A floor read back from a save has only its seen flags: its mask, painted
// from them at once, is the one the reveals of those tiles paint, corners,
// edges and lone tiles alike.
TEST_F(Minimap, MaskFromSeenFlagsMatchesTheRevealsOfThoseTiles)
{
    const std::vector<std::string> rows = {"......", "......", "......", "......", "......"};
    const std::vector<std::pair<int, int>> seen = {{0, 0}, {1, 0}, {5, 4}, {3, 2}, {0, 4}, {5, 1}};
    RogueMap revealed;
    revealed.BuildSingleRoom(6, 5, TilesFromRows(rows));
    ASSERT_TRUE(revealed.BuildMinimap(3));
    for (const auto& [x, y] : seen)
        revealed.RevealAround(x, y, 0);

    RogueMap restored;
    restored.BuildSingleRoom(6, 5, TilesFromRows(rows));
    for (const auto& [x, y] : seen)
        restored.tiles[static_cast<size_t>(x + y * 6)].seen = 1;
    ASSERT_TRUE(restored.BuildMinimap(3));
    const std::vector<BYTE> expected = ReadMask(revealed);
    // Checked before the comparison, because two failed reads would both be empty and so equal.
    ASSERT_EQ(expected.size(), 18u * 15u);
    EXPECT_EQ(ReadMask(restored), expected);
    // At three texels a tile, the centre of tile (3, 2) is column 3 * 3 + 1 = 10 and row 2 * 3 + 1
    // = 7.
    EXPECT_EQ(expected[7 * 18 + 10], 0xFF) << "the lone seen tile (3, 2)";
    EXPECT_EQ(expected[2 * 18 + 10], 0x00) << "the unseen tile (3, 0)";
}

} // namespace
