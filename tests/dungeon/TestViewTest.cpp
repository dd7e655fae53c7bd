/*
 * Drives the map viewer through the same game mode table rows the program would use, with a tiny
 * floor mesh and environment file written into the fixture's folder. ExecTestView loads a map by
 * name and switches g_GameMode to MODE_BATTLE; the tests then call that row's update, draw and
 * windowHook directly. The results are read from the back buffer, the list of loaded maps and the
 * mode. Mode, view and environment are globals, so SetUp and TearDown bracket each viewer test.
 */
#include <gtest/gtest.h>

#include <string>

#include "dungeon/FieldScene.h"
#include "dungeon/TestView.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Messages.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "script/story/StoryNeighbours.h"
#include "core/GameMode.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

// One floor square of 20 x 20 around the origin, facing up.
const char kFloor[] = R"(xof 0303txt 0032
Frame Floor {
 Mesh Square {
  4; -10;0;10;, 10;0;10;, 10;0;-10;, -10;0;-10;;
  2; 3;0,1,2;, 3;0,2,3;;
  MeshNormals { 4; 0;1;0;, 0;1;0;, 0;1;0;, 0;1;0;; 2; 3;0,1,2;, 3;0,2,3;; }
  MeshMaterialList { 1; 2; 0,0; Material Grass { 0;1;0;1;; 1; 0;0;0;; 0;0;0;; } }
 }
}
)";

// Looking down at the floor from 40 above; lit from above, no ambient; a
// blue background.
const char kEnvironment[] = "@camera 0 0 0 0 89 40\n@perspective 60 1 200\n@light 255 255 255 0 -90\n"
                            "@bg_color 0 0 255\n";

class TestViewTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        m_folders.root.Write("program/mesh/map/floor.x", kFloor);
        m_folders.root.Write("program/mesh/map/floor_env.txt", kEnvironment);
        InstallTestViewMode();
        // Starting in MODE_ADV makes both directions visible: a failed load must leave it alone,
        // and Escape must bring it back.
        g_GameMode = MODE_ADV;
    }
    void TearDown() override
    {
        // The view is released before the base fixture is torn down, while what it was built on
        // still stands.
        ReleaseTestView();
        ResetGameModes();
        SetStoryDungeon(nullptr);
        g_FieldEnv = SFieldEnv();
        D3DApplicationFixture::TearDown();
    }

    // Hands the key straight to the hook, without a window. True means the message goes on to
    // other handlers, false that the view consumed it.
    static bool SendKey(WPARAM key, LPARAM flags = 0)
    {
        return GameModeRowOf(MODE_BATTLE).windowHook(nullptr, WM_KEYDOWN, key, flags);
    }
};

TEST(FieldScenePathTest, TheEnvironmentLiesBesideTheMapUnderItsOwnName)
{
    // Only a dot in the last path part starts an extension, so "maps.v2/f01" keeps its folder and
    // just gains "_env.txt".
    const struct {
        const char* mesh;
        const char* environment;
    } kCases[] = {
        {"C:\\game\\mesh\\map\\courtyard.x", "C:\\game\\mesh\\map\\courtyard_env.txt"},
        {"/data/maps.v2/f01", "/data/maps.v2/f01_env.txt"},
        {"mesh\\map.d\\town.X", "mesh\\map.d\\town_env.txt"},
        // A double-byte character ending in the byte of '\\' separates no folder.
        {"mesh\\ソ.d\\十", "mesh\\ソ.d\\十_env.txt"},
        {"mesh\\能.表", "mesh\\能_env.txt"},
        {"mesh\\ﾏｯﾌﾟ.x", "mesh\\ﾏｯﾌﾟ_env.txt"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(FieldEnvPath(c.mesh), c.environment) << c.mesh;
}

TEST_F(TestViewTest, TheMapLoadsWithItsEnvironmentAndAFreshOneWhenThatIsMissing)
{
    SFieldEnv environment;
    CFieldMap* map = LoadFieldMap("floor", &environment);
    ASSERT_NE(map, nullptr);
    EXPECT_FLOAT_EQ(environment.cameraDistance, 40.0f);
    EXPECT_EQ(environment.backgroundColor, 0xFF0000FFu);
    map->Release();

    m_folders.root.Write("program/mesh/map/bare.x", kFloor);
    // Planted by hand, so a loader that leaves the struct untouched when no environment file
    // exists is caught.
    environment.cameraDistance = 5.0f;
    map = LoadFieldMap("bare", &environment);
    ASSERT_NE(map, nullptr);
    EXPECT_FLOAT_EQ(environment.cameraDistance, SFieldEnv().cameraDistance) << "nothing of the last map stays";
    map->Release();

    EXPECT_EQ(LoadFieldMap("none", &environment), nullptr);
    EXPECT_TRUE(LogHas("LoadFieldMap: ")) << ReadLog();
    EXPECT_TRUE(FieldMaps().empty());
}

TEST_F(TestViewTest, RendersTheFloorOverTheBackgroundAndLeavesTheTwoDimensionalStates)
{
    ASSERT_TRUE(ExecTestView("floor", 0));
    EXPECT_EQ(g_GameMode, MODE_BATTLE);
    GameModeRowOf(MODE_BATTLE).update(0.5);
    Device()->BeginScene();
    GameModeRowOf(MODE_BATTLE).draw();
    Device()->EndScene();

    const platform::RgbaImage picture = CaptureBackBuffer();
    // The floor ends 10 units from the origin and is seen from 40 above, so the middle pixel falls
    // on it and the corner does not.
    const D3DCOLOR centre = PixelAt(picture, 160, 120);
    // The mesh's own material is pure green, so a bright red channel shows that the drawn colour
    // is not simply that material's.
    EXPECT_GT((centre >> 16) & 0xFF, 200u) << std::hex << centre << ": the floor lit head-on";
    EXPECT_GT((centre >> 8) & 0xFF, 200u) << std::hex << centre;
    EXPECT_EQ(PixelAt(picture, 2, 2), 0xFF0000FFu) << "the background colour around it";
    DWORD state = 0;
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } kAfter[] = {{D3DRS_ALPHABLENDENABLE, TRUE}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                  {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}, {D3DRS_ALPHATESTENABLE, FALSE}, {D3DRS_FOGENABLE, FALSE},
                  {D3DRS_LIGHTING, FALSE}, {D3DRS_ZENABLE, D3DZB_FALSE}, {D3DRS_ZWRITEENABLE, FALSE}};
    for (const auto& after : kAfter) {
        Device()->GetRenderState(after.state, &state);
        EXPECT_EQ(state, after.value) << after.state;
    }
}

TEST_F(TestViewTest, EscapeLeavesTheViewForTheStoryAndAMissingMapNeverEntersIt)
{
    EXPECT_FALSE(ExecTestView("none", 0));
    EXPECT_EQ(g_GameMode, MODE_ADV);

    ASSERT_TRUE(ExecTestView("floor", -1));
    ASSERT_TRUE(ExecTestView("floor", 0)) << "a second view replaces the first";
    // One map, not two: the replaced view has let go of its own.
    EXPECT_EQ(FieldMaps().size(), 1u);
    EXPECT_TRUE(SendKey('A'));
    // Bit 30 of a WM_KEYDOWN's lParam says the key was already down.
    EXPECT_TRUE(SendKey(VK_ESCAPE, 0x40000000)) << "a held key's repeat is not a press";
    EXPECT_EQ(g_GameMode, MODE_BATTLE);
    EXPECT_FALSE(SendKey(VK_ESCAPE)) << "consumed: the system menu does not open too";
    EXPECT_EQ(g_GameMode, MODE_ADV);
    EXPECT_TRUE(FieldMaps().empty());

    Device()->BeginScene();
    GameModeRowOf(MODE_BATTLE).draw();
    Device()->EndScene();
    EXPECT_EQ(PixelAt(CaptureBackBuffer(), 160, 120), 0xFF000000u) << "no scene draws black";
}

TEST_F(TestViewTest, AStoryResetDropsTheSceneItLeftBehind)
{
    ASSERT_TRUE(ExecTestView("floor", 0));
    // The story sees no battle here although the mode is MODE_BATTLE, and the reset must drop the
    // scene all the same.
    EXPECT_FALSE(GetStoryDungeon().IsBattleActive());
    GetStoryDungeon().ResetBattleState();
    EXPECT_TRUE(FieldMaps().empty());
}

} // namespace
