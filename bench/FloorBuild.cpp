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
// its units; its release is left out of the time. Goal for GamePath /
// LargeFloor: 1.5 or less (main-thread CPU time).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/LargeStage.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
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

void GamePath(benchmark::State& state)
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
    // The first run loads the meshes, textures and effects once.
    if (!PlayToFirstFrame())
        state.SkipWithError("the stage did not load");
    BTL_ReleaseStage();
    for (auto _ : state) {
        if (!PlayToFirstFrame()) {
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
BENCHMARK(GamePath)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
