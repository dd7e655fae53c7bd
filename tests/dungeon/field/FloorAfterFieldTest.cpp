// A floor shown after a fixed field whose environment asks for every extra
// pass (background, sky, glare, shadows) must look as the same floor shown
// first, and keep none of those passes: the field's environment, targets and
// shadow renderer go with it.
#include <gtest/gtest.h>

#include "core/Settings.h"
#include "dungeon/field/BattleField.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "render/field/FieldRenderFlags.h"
#include "tests/dungeon/field/FloorSquareMesh.h"
#include "tests/dungeon/floor/FloorTestSupport.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

const char kFieldEnvironment[] = "@bg_image sky.png 1 1\n@bg_form pipe\n@sky sky.png 0.01 0\n"
                                 "@camera 0 0 0 0 60 40\n@light 255 240 220 30 -45\n"
                                 "@shadowmap 0.6 0.005\n@glare 0.5 0 0.05 1 3\n";
// Names none of the field's extra passes.
const char kFloorEnvironment[] = "@bg_color 0 0 255\n@camera 7.5 0 -2.5 0 60 60\n@perspective 45 1 500\n"
                                 "@light 255 255 255 0 -90\n";

const RECT kScreen{0, 0, 320, 240};

class FloorAfterFieldTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        g_ShaderEnable = g_BumpEnable = g_ShadowEnable = g_GlareEnable = 1;
        g_FieldEnv = SFieldEnv();
        m_folders.root.Write("program/mesh/map/court.x", kFloorSquareMesh);
        m_folders.root.Write("program/mesh/map/court_env.txt", kFieldEnvironment);
        WritePicture("mesh/map/sky.png", 8, 8, [](int x, int) { return x < 4 ? 0xFFFF8000u : 0xFF80FF00u; });
        // The piece style's mark, and its floor piece.
        m_folders.root.Write("program/mesh/map/room_bg01a.x", kFloorSquareMesh);
        m_folders.root.Write("program/mesh/map/room_05a.x", kFloorSquareMesh);
        m_folders.root.Write("program/mesh/map/room_env.txt", kFloorEnvironment);
        m_field = new CBattleField;
        m_field->showHud = false; // the minimap is placed by a screen layout the tests have none of
    }
    void TearDown() override
    {
        delete m_field;
        g_FieldEnv = SFieldEnv();
        g_ShaderEnable = m_options[0];
        g_BumpEnable = m_options[1];
        g_ShadowEnable = m_options[2];
        g_GlareEnable = m_options[3];
        D3DApplicationFixture::TearDown();
    }

    void DrawFrame()
    {
        Device()->BeginScene();
        m_field->Render(&kScreen);
        Device()->EndScene();
    }

    // A room of 4 x 2 floor squares, drawn once.
    platform::RgbaImage FloorFrame()
    {
        EXPECT_TRUE(m_field->CreateSingleRoomMap("room", 4, 2, TilesFromRows({"....", "...."})));
        EXPECT_TRUE(m_field->BuildScenery("room", -1));
        DrawFrame();
        return CaptureBackBuffer();
    }

    static int DifferingChannels(const platform::RgbaImage& a, const platform::RgbaImage& b)
    {
        int differing = 0;
        for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
            differing += a.pixels[i] != b.pixels[i] ? 1 : 0;
        return differing;
    }

    int32_t m_options[4] = {g_ShaderEnable, g_BumpEnable, g_ShadowEnable, g_GlareEnable};
    CBattleField* m_field = nullptr;
};

TEST_F(FloorAfterFieldTest, TheFloorLooksAsWhenShownFirstAndKeepsNoneOfTheFieldsPasses)
{
    const platform::RgbaImage fresh = FloorFrame();
    EXPECT_EQ(PixelAt(fresh, 2, 2), 0xFF0000FFu) << "the floor's own background";
    EXPECT_NE(PixelAt(fresh, 120, 110), 0xFF0000FFu) << "the room drawn over it";

    ASSERT_TRUE(m_field->CreateMap("court", {}));
    m_field->BuildScenery("court", -1);
    DrawFrame();
    ASSERT_NE(g_FieldRender.shadow, nullptr) << "the field draws its shadows";
    ASSERT_NE(g_FieldRender.textures[kFieldGlareTarget], nullptr) << "and its glare";
    ASSERT_NE(g_FieldRender.textures[kFieldBackgroundImage], nullptr) << "over its background";
    m_field->Clear();

    const platform::RgbaImage after = FloorFrame();
    EXPECT_EQ(g_FieldRender.shadow, nullptr);
    for (int slot = 0; slot < kFieldTextureCount; ++slot)
        EXPECT_EQ(g_FieldRender.textures[slot], nullptr) << slot;
    EXPECT_EQ(g_FieldEnv.shadowMapValue1, 0.0f);
    EXPECT_EQ(g_FieldEnv.glareInteger1, 0);
    EXPECT_TRUE(g_FieldEnv.backgroundImage.empty());
    EXPECT_TRUE(g_FieldEnv.skyImage.empty());
    EXPECT_EQ(DifferingChannels(after, fresh), 0) << "drawn as when shown first";
}

} // namespace
