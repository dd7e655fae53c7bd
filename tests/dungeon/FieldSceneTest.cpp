#include <gtest/gtest.h>

#include <string>

#include "core/GameMode.h"
#include "dungeon/FieldScene.h"
#include "dungeon/stage/BattleMode.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/StageFunctions.h"
#include "dungeon/unit/BattleUnit.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "script/story/StoryNeighbours.h"
#include "tests/dungeon/field/FloorSquareMesh.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

// Looking down at the floor from 40 above; lit from above, no ambient; a
// blue background.
const char kEnvironment[] = "@camera 0 0 0 0 89 40\n@perspective 60 1 200\n@light 255 255 255 0 -90\n"
                            "@bg_color 0 0 255\n";

// A map with a mesh of its own: the whole field is that mesh, drawn in the
// dungeon's mode. The view needs a player unit; with models off one is made
// without a figure of its own, so nothing but the field is drawn.
class FieldSceneTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        m_folders.root.Write("program/mesh/map/floor.x", kFloorSquareMesh);
        m_folders.root.Write("program/mesh/map/floor_env.txt", kEnvironment);
        InstallBattleMode();
        SetModelLoading(false);
        g_GameMode = MODE_ADV;
    }
    void TearDown() override
    {
        BTL_ReleaseStage();
        g_BtSceneEnable = false;
        SetModelLoading(true);
        ResetGameModes();
        SetStoryDungeon(nullptr);
        g_FieldEnv = SFieldEnv();
        D3DApplicationFixture::TearDown();
    }
};

TEST(FieldScenePathTest, TheEnvironmentLiesBesideTheMapUnderItsOwnName)
{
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

TEST_F(FieldSceneTest, TheMapLoadsWithItsEnvironmentAndAFreshOneWhenThatIsMissing)
{
    SFieldEnv environment;
    environment.shadowMapValue1 = 0.4f; // as the last map's file set it
    CFieldMap* map = LoadFieldMap("floor", &environment);
    ASSERT_NE(map, nullptr);
    EXPECT_FLOAT_EQ(environment.cameraDistance, 40.0f);
    EXPECT_EQ(environment.backgroundColor, 0xFF0000FFu);
    EXPECT_EQ(environment.shadowMapValue1, 0.0f) << "what the file does not name is not the last map's";
    map->Release();

    m_folders.root.Write("program/mesh/map/bare.x", kFloorSquareMesh);
    environment.cameraDistance = 5.0f;
    map = LoadFieldMap("bare", &environment);
    ASSERT_NE(map, nullptr);
    EXPECT_FLOAT_EQ(environment.cameraDistance, SFieldEnv().cameraDistance) << "nothing of the last map stays";
    map->Release();

    EXPECT_EQ(LoadFieldMap("none", &environment), nullptr);
    EXPECT_TRUE(LogHas("LoadFieldMap: ")) << ReadLog();
    EXPECT_TRUE(FieldMaps().empty());
}

TEST_F(FieldSceneTest, AFixedFieldShowsInTheDungeonModeOverItsBackground)
{
    ASSERT_TRUE(ExecTestView("floor", 0));
    EXPECT_EQ(g_GameMode, MODE_BATTLE);
    GameModeRowOf(MODE_BATTLE).update(0.5);
    Device()->BeginScene();
    GameModeRowOf(MODE_BATTLE).draw();
    Device()->EndScene();

    const platform::RgbaImage picture = CaptureBackBuffer();
    const D3DCOLOR centre = PixelAt(picture, 160, 120);
    EXPECT_GT((centre >> 16) & 0xFF, 200u) << std::hex << centre << ": the floor lit head-on";
    EXPECT_GT((centre >> 8) & 0xFF, 200u) << std::hex << centre;
    EXPECT_EQ(PixelAt(picture, 2, 2), 0xFF0000FFu) << "the background colour around it";
}

TEST_F(FieldSceneTest, AFieldWhoseMeshCannotLoadLeavesNoSceneAndTheModeAsItWas)
{
    ASSERT_TRUE(ExecTestView("floor", 0));
    g_GameMode = MODE_ADV;
    m_folders.root.Write("program/mesh/map/broken.x", std::string(kFloorSquareMesh).substr(0, 120));
    EXPECT_FALSE(ExecTestView("broken", 0));
    EXPECT_EQ(g_BtScene, nullptr) << "the view it replaced is gone too";
    EXPECT_EQ(g_GameMode, MODE_ADV);
    EXPECT_TRUE(FieldMaps().empty());
}

} // namespace
