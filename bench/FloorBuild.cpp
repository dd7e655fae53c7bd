// Building a floor's scenery: one 200 x 200 floor (a piece per tile, with
// its ring around) against a hundred 20 x 20 floors, about as many pieces in
// all. A build that grows with its pieces keeps the ratio near 1; one that
// walks every piece again for each piece it adds shows as a hundredfold.
// Goal for LargeFloor / SmallFloors: 1.5 or less (main-thread CPU time on a
// headless device). LargeFloor's own time is one whole 200 x 200 build.
//
// GamePath is the game's own way to a 200 x 200 floor: a puzzle stage of
// that size in the edit folder (bench/LargeStage.h), loaded as the script
// loads one, begun, and its first frame updated and drawn, on the sample's scenery (pieces of many
// files with their side files and textures, the minimap, the wall fade) with
// its units; its release is left out of the time. Its baseline,
// LargeScenery, is the scenery alone of the same stage on the same data, as
// the puzzle builds its field: pieces of a still mesh share their object and
// fading walls are copied, as in the game. LargeFloor, one shared square per
// cell, no longer costs what a game floor's scenery costs. Goal for GamePath
// / LargeScenery: 1.5 or less (main-thread CPU time).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/LargeStage.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/puzzle/PuzzleScene.h"
#include "dungeon/stage/BtScene.h"
#include "engine/files/PakSet.h"
#include "engine/gfx/D3DApplication.h"
#include "gamedata/GameDataInit.h"
#include "platform/os/UserFolders.h"
#include "render/FieldEnv.h"
#include "tests/dungeon/field/FloorSquareMesh.h"
#include "tests/support/DataFolders.h"
#include "tools/common/HeadlessScreen.h"
#include "tools/common/ProgramData.h"
#include "tools/common/ScratchDocuments.h"
#include "tools/common/StageServices.h"

namespace {

// One floor of side x side room tiles, its scenery built and released.
void BuildFloor(int side)
{
    auto* field = new CBattleField;
    const std::vector<RogueTile> tiles(static_cast<size_t>(side) * static_cast<size_t>(side),
                                       RogueTile{0, kTileRoom, 1, 0, nullptr, nullptr});
    field->CreateSingleRoomMap("bench", side, side, tiles);
    field->BuildScenery("bench", -1);
    field->Release();
}

void Floors(benchmark::State& state, int side, int count)
{
    if (!MakeHeadlessDevice(64, 48, true)) {
        state.SkipWithError("no device");
        return;
    }
    {
        DataFolders folders;
        std::filesystem::create_directories(folders.Program("mesh/map"));
        std::ofstream(folders.Program("mesh/map/bench_05a.x"), std::ios::binary) << kFloorSquareMesh;
        g_FieldEnv = SFieldEnv();
        BuildFloor(side); // the piece's mesh is loaded once, before the timing
        for (auto _ : state)
            for (int i = 0; i < count; ++i)
                BuildFloor(side);
        g_FieldEnv = SFieldEnv();
    }
    ReleaseHeadlessDevice();
}

void LargeFloor(benchmark::State& state) { Floors(state, 200, 1); }
BENCHMARK(LargeFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

void SmallFloors(benchmark::State& state) { Floors(state, 20, 100); }
BENCHMARK(SmallFloors)->Unit(benchmark::kMillisecond)->Iterations(3);

// The sample's data and the large stage, its meshes, textures and effects
// loaded by one untimed run; `enter` is timed, each stage released untimed.
template <typename Enter>
void OnLargeStage(benchmark::State& state, Enter enter)
{
    ScratchDocuments documents;
    platform::SetProgramFolder(TAMARO_SAMPLE_DIR);
    MountProgramData();
    if (!OpenHeadlessScreen(800, 600)) {
        state.SkipWithError("no device");
        return;
    }
    InstallStageServices();
    InitGameData();
    WriteLargeStage();
    if (!PlayToFirstFrame())
        state.SkipWithError("the stage did not load");
    BTL_ReleaseStage();
    for (auto _ : state) {
        if (!enter()) {
            state.SkipWithError("the stage did not load");
            break;
        }
        state.PauseTiming();
        BTL_ReleaseStage();
        state.ResumeTiming();
    }
    BTL_ReleaseStage();
    g_FieldEnv = SFieldEnv();
    ReleaseHeadlessDevice();
    g_PackSet.CloseAll();
    platform::SetProgramFolder("");
}

void GamePath(benchmark::State& state) { OnLargeStage(state, PlayToFirstFrame); }
BENCHMARK(GamePath)->Unit(benchmark::kMillisecond)->Iterations(3);

void LargeScenery(benchmark::State& state)
{
    std::vector<RogueTile> tiles;
    for (int y = 0; y < kLargeStageSide; ++y)
        for (int x = 0; x < kLargeStageSide; ++x)
            tiles.push_back(IsLargeStageWall(x, y) ? RogueTile{} : RogueTile{0, kTileRoom, 1, 0, nullptr, nullptr});
    OnLargeStage(state, [&] {
        if (!CreatePuzzleScene(kLargeStageSide, kLargeStageSide, tiles))
            return false;
        const std::string map = GetMapName(g_BtData.stage, g_BtData.floor);
        return g_BtScene->battleField->BuildScenery(map.c_str(), -1);
    });
}
BENCHMARK(LargeScenery)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
