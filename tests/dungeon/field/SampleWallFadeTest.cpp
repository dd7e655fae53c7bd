#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dungeon/field/BattleField.h"
#include "dungeon/field/BtField.h"
#include "dungeon/unit/BattleUnit.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "tests/dungeon/floor/FloorTestSupport.h"
#include "tests/support/D3DApplicationFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 0.1;

// The sample's floor scenery and its camera, looking from the south, on a
// corridor running east and west between two rows of wall.
class SampleWallFadeTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        g_FieldEnv = SFieldEnv();
        const fs::path pieces = fs::path(TAMARO_SAMPLE_SOURCE) / "program/mesh/map";
        fs::create_directories(m_folders.Program("mesh/map"));
        for (const auto& file : fs::directory_iterator(pieces)) {
            if (file.path().filename().string().rfind("map01", 0) == 0)
                fs::copy_file(file.path(), m_folders.Program("mesh/map/" + file.path().filename().string()));
        }
        m_field = new CBattleField;
        ASSERT_TRUE(m_field->CreateSingleRoomMap("map01", 5, 3, TilesFromRows({"#####", "+++++", "#####"})));
        SeededRandom seeded(3);
        ASSERT_TRUE(m_field->BuildScenery("map01", -1));
    }
    void TearDown() override
    {
        DeleteAllUnits();
        delete m_field;
        g_FieldEnv = SFieldEnv();
        g_FieldRender.focus = {kNoFocus, kNoFocus, kNoFocus};
        D3DApplicationFixture::TearDown();
    }

    // Frames as the game runs them: update, then draw.
    void Play(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            m_field->Update(kFrame);
            Device()->BeginScene();
            m_field->Render(nullptr);
            Device()->EndScene();
        }
    }

    // The fading entries of the piece placed on that cell.
    static std::vector<const SModelMaterial*> FadingEntries(int column, int row)
    {
        std::vector<const SModelMaterial*> found;
        for (const CFieldMap* piece : g_FieldSceneryList) {
            const CModel* model = piece->Model();
            if (model->m_baseTransform._41 != column * 5.0f || model->m_baseTransform._43 != row * -5.0f)
                continue;
            for (const auto& container : model->Data()->containers)
                for (const SModelMaterial& entry : container->entries)
                    if ((entry.flags & kMaterialTransPass) != 0 && entry.extend != nullptr)
                        found.push_back(&entry);
        }
        return found;
    }
    static float LowestFade(int column, int row)
    {
        float lowest = 1.0f;
        for (const SModelMaterial* entry : FadingEntries(column, row))
            lowest = std::min(lowest, entry->extend->transFade);
        return lowest;
    }

    CBattleField* m_field = nullptr;
};

TEST_F(SampleWallFadeTest, TheWallBetweenTheCameraAndThePlayerFadesAndNoOtherDoes)
{
    // Every wall piece can fade; the corridor's own pieces cannot.
    for (int column = 0; column < 5; ++column) {
        EXPECT_FALSE(FadingEntries(column, 0).empty()) << column;
        EXPECT_FALSE(FadingEntries(column, 2).empty()) << column;
        EXPECT_TRUE(FadingEntries(column, 1).empty()) << column;
    }
    auto* player = new CBattleUnit(10);
    player->SetCell(2, 1);
    g_CameraTargetUnit = player;
    Play(2);
    const float early = LowestFade(2, 2);
    EXPECT_LT(early, 1.0f);
    Play(8);
    const float kFloor = 64.0f / 255.0f;
    EXPECT_NEAR(LowestFade(2, 2), kFloor, 1e-6) << "the wall south of the player, down to its floor";
    EXPECT_LT(LowestFade(2, 2), early);
    for (const SModelMaterial* entry : FadingEntries(2, 2))
        EXPECT_EQ(entry->blend, entry->extend->transFade != 1.0f ? kBlendAlpha : kBlendCopy);
    // The pieces of the same mesh elsewhere keep their own state.
    for (const auto& [column, row] : std::vector<std::pair<int, int>>{{2, 0}, {1, 2}, {3, 2}, {0, 0}, {4, 2}})
        EXPECT_EQ(LowestFade(column, row), 1.0f) << column << "," << row;

    // The player walks on: the wall comes back at the same rate, and the one
    // now in the way fades.
    player->SetCell(4, 1);
    Play(1);
    EXPECT_GT(LowestFade(2, 2), kFloor);
    Play(9);
    EXPECT_EQ(LowestFade(2, 2), 1.0f);
    EXPECT_NEAR(LowestFade(4, 2), kFloor, 1e-6);
}

} // namespace
