// The sample's courtyard is a fixed field: it has no floor map, so the
// player starts on a cell drawn around the field's centre and nothing says
// where its ground is open. Every cell that draw can give must be open
// paving, with nothing between the figure standing there and the camera.
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "dungeon/FieldScene.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/gfx/XFileHierarchy.h"
#include "engine/system/Random.h"
#include "platform/os/Files.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "render/Model.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSampleMaps = fs::path(TAMARO_SAMPLE_SOURCE) / "program/mesh/map";

constexpr size_t kMapLimit = 16 << 20;

constexpr float kFootprint = 1.5f; // half the width a figure covers on its cell
constexpr float kChest = 2.0f;     // the height the camera must see it at
constexpr float kRayStart = 100.0f;
constexpr float kGround = 0.05f;

// Every cell the placement of a unit on a field without a floor map gives.
std::set<std::pair<int32_t, int32_t>> StartCells()
{
    SeedRandom(1);
    std::set<std::pair<int32_t, int32_t>> cells;
    for (int draw = 0; draw < 5000; ++draw) {
        RoguePoint cell{};
        FindRandomCell(&cell, nullptr, kTileRoom, -1, nullptr, false, 0, {0, 0});
        cells.insert({cell.x, cell.y});
    }
    return cells;
}

// Where the ray first meets the map, in lengths of the direction; FLT_MAX
// when it meets nothing.
float FirstHit(CModel& model, const D3DXVECTOR3& from, const D3DXVECTOR3& direction)
{
    struct Ray {
        D3DXVECTOR3 from, direction;
        float nearest = FLT_MAX;
    } ray{from, direction};
    model.ForEachMaterial(
        [](XFrame*, XMeshContainer* container, SModelMaterial* entry, void* context) {
            auto& r = *static_cast<Ray*>(context);
            BOOL hit = FALSE;
            float distance = 0;
            if (entry != nullptr &&
                SUCCEEDED(D3DXIntersectSubset(container->MeshData.pMesh, static_cast<DWORD>(entry->materialIndex),
                                              &r.from, &r.direction, &hit, nullptr, nullptr, nullptr, &distance)) &&
                hit)
                r.nearest = std::min(r.nearest, distance);
            return 1;
        },
        &ray);
    return ray.nearest;
}

class CourtyardStartTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        for (const char* file : {"courtyard.x", "courtyard.txt", "courtyard_env.txt"}) {
            const std::optional<std::string> text = platform::ReadWholeFile((kSampleMaps / file).string(), kMapLimit);
            ASSERT_TRUE(text.has_value()) << file;
            m_folders.root.Write(std::string("program/mesh/map/") + file, *text);
        }
    }
};

TEST_F(CourtyardStartTest, EveryStartCellIsOpenPavingInSightOfTheCamera)
{
    SFieldEnv environment;
    CFieldMap* map = LoadFieldMap("courtyard", &environment);
    ASSERT_NE(map, nullptr) << ReadLog();
    CModel& model = *map->Model();

    const auto cells = StartCells();
    ASSERT_GT(cells.size(), 1u);
    for (const auto& [x, y] : cells) {
        const D3DXVECTOR3 feet = CellPosition(x, y);
        for (const auto& [dx, dz] : {std::pair{0.0f, 0.0f}, {-kFootprint, -kFootprint}, {-kFootprint, kFootprint},
                                     {kFootprint, -kFootprint}, {kFootprint, kFootprint}}) {
            const float hit = FirstHit(model, {feet.x + dx, kRayStart, feet.z + dz}, {0, -1, 0});
            EXPECT_LT(kRayStart - hit, kGround) << "cell " << x << ", " << y << ": the figure stands on something "
                                                << kRayStart - hit << " above the paving";
        }
        // The camera follows the figure as the field's camera does.
        SFieldCamera camera = environment.CurrentCamera();
        camera.target = feet;
        environment.ClampCameraPosition(&camera.target);
        const D3DVECTOR eye = CameraEyePosition(camera);
        const D3DXVECTOR3 chest{feet.x, feet.y + kChest, feet.z};
        const D3DXVECTOR3 toEye = D3DXVECTOR3(eye.x, eye.y, eye.z) - chest;
        EXPECT_GE(FirstHit(model, chest, toEye), 1.0f) << "cell " << x << ", " << y << ": hidden from the camera";
    }
    map->Release();
}

} // namespace
