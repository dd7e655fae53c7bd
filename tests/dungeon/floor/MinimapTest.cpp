#include <gtest/gtest.h>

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
};

// Seed 7's floor with its left half seen, drawn in the corner and centred as
// the floor scene draws it: half-transparent white, then added once more.
TEST_F(Minimap, SeedSevenHalfRevealedInTheCornerAndCentred)
{
    SeededRandom random(7);
    RogueMap map;
    ASSERT_TRUE(map.CreateRogueMap(ChooseRogueMapParam(STAGE_FOREST, 3, STAGETYPE_DUNGEON, 0, 0)));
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
    IDirect3DTexture9* copy = nullptr;
    ASSERT_EQ(Device()->CreateTexture(8, 8, 1, 0, D3DFMT_A8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    IDirect3DSurface9* from = nullptr;
    IDirect3DSurface9* to = nullptr;
    map.maskTexture->m_texture->GetSurfaceLevel(0, &from);
    copy->GetSurfaceLevel(0, &to);
    ASSERT_EQ(Device()->GetRenderTargetData(from, to), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(to->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* texels = static_cast<const BYTE*>(locked.pBits);
    EXPECT_EQ(texels[0], 0xFF);
    EXPECT_EQ(texels[4], 0xFF) << "the seen square reaches one texel past its tiles";
    EXPECT_EQ(texels[6], 0x00);
    EXPECT_EQ(texels[6 * locked.Pitch], 0x00);
    to->UnlockRect();
    to->Release();
    from->Release();
    copy->Release();
}

} // namespace
