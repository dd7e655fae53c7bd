// A frame of the dungeon's floor scene on a headless device: the field's
// Update and Render (every draw pass) of a 20 x 20 room under one floor
// piece, with 40 units standing on it against the same field without units.
// Goal for WithUnits / NoUnits: 1.5 or less (main-thread CPU time; llvmpipe
// rasterises on threads of its own). The heap counter reports allocations
// per frame after the warm-up, which must be 0.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/unit/BattleUnit.h"
#include "render/FieldEnv.h"
#include "tests/render/HeapCounter.h"
#include "tests/support/DataFolders.h"
#include "tools/common/HeadlessDevice.h"

namespace {

constexpr int kRoom = 20;
constexpr int kUnits = 40;
constexpr int kWarmUpFrames = 30;

const char kPiece[] = R"(xof 0303txt 0032
Frame Piece {
 Mesh Square {
  4; -50;0;50;, 50;0;50;, 50;0;-50;, -50;0;-50;;
  2; 3;0,1,2;, 3;0,2,3;;
  MeshNormals { 4; 0;1;0;, 0;1;0;, 0;1;0;, 0;1;0;; 2; 3;0,1,2;, 3;0,2,3;; }
  MeshMaterialList { 1; 2; 0,0; Material Stone { 0.5;0.5;0.5;1;; 1; 0;0;0;; 0;0;0;; } }
 }
}
)";

void Frames(benchmark::State& state, int units)
{
    if (!MakeHeadlessDevice(320, 240, true)) {
        state.SkipWithError("no device");
        return;
    }
    {
        DataFolders folders;
        std::filesystem::create_directories(folders.Program("mesh/map"));
        std::ofstream(folders.Program("mesh/map/bench_05a.x"), std::ios::binary) << kPiece;
        g_FieldEnv = SFieldEnv();
        auto* field = new CBattleField;
        std::vector<RogueTile> tiles(kRoom * kRoom, RogueTile{0, kTileRoom, 1, 0, nullptr, nullptr});
        field->CreateSingleRoomMap("bench", kRoom, kRoom, tiles);
        field->BuildScenery("bench", -1);
        for (int i = 0; i < units; ++i) {
            auto* unit = new CBattleUnit(110);
            unit->SetCell(i % kRoom, i / kRoom);
        }
        field->showHpLabels = true;
        IDirect3DDevice9* device = g_D3DApplication->m_device;
        const auto frame = [&] {
            field->Update(1.0 / 60.0);
            device->BeginScene();
            field->Render(nullptr);
            device->EndScene();
        };
        // llvmpipe compiles its shader variants (through operator new) over
        // the first frames.
        for (int i = 0; i < kWarmUpFrames; ++i)
            frame();
        const size_t before = HeapAllocations();
        size_t frames = 0;
        for (auto _ : state) {
            frame();
            ++frames;
        }
        state.counters["pieces"] = static_cast<double>(g_FieldSceneryList.size());
        state.counters["allocations per frame"] =
            frames == 0 ? 0.0 : static_cast<double>(HeapAllocations() - before) / static_cast<double>(frames);
        DeleteAllUnits();
        field->Release();
        g_FieldEnv = SFieldEnv();
    }
    ReleaseHeadlessDevice();
}

void NoUnits(benchmark::State& state) { Frames(state, 0); }
BENCHMARK(NoUnits)->Unit(benchmark::kMicrosecond);

void WithUnits(benchmark::State& state) { Frames(state, kUnits); }
BENCHMARK(WithUnits)->Unit(benchmark::kMicrosecond);

} // namespace
