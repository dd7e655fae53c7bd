// Building a floor's scenery: one 200 x 200 floor (a piece per tile, with
// its ring around) against a hundred 20 x 20 floors, about as many pieces in
// all. A build that grows with its pieces keeps the ratio near 1; one that
// walks every piece again for each piece it adds shows as a hundredfold.
// Goal for LargeFloor / SmallFloors: 1.5 or less (main-thread CPU time on a
// headless device). LargeFloor's own time is one whole 200 x 200 build.
//
// GamePath is the game's own way to a 200 x 200 floor: a puzzle stage of
// that size in the edit folder (bench/LargeStage.h), loaded as the script
// loads one, begun, and its first frame updated and drawn, on the sample's
// scenery (pieces of many files with their side files and textures, the
// minimap, the wall fade) with its units; its release is left out of the
// time. Much of it is paid once whatever the stage's size (the sprite
// sheets, the HUD, the first frame's draw).
//
// CellCost asks whether that path grows with the stage no worse than its
// cells do. The difference of two stages' entries leaves the fixed part out:
// CellCost/from:20/to:142 is what each cell adds from a 20 x 20 stage (400
// cells) to a 142 x 142 one (20164), CellCost/from:142/to:200 what each
// adds from there to the 200 x 200 stage (40000), in the game thread's CPU
// time per 10000 cells (the manual time). A path linear in the cells costs
// the same per cell over both spans; a cost that grows as the square of the
// cells adds per cell in proportion to the span's cells summed, three times
// as much over the upper span (60164 against 20564). Goal for
// CellCost/from:142/to:200 / CellCost/from:20/to:142: 1.0 or less, a cell
// dearer on the larger stage being growth worse than linear. The path
// measured 0.50 to 0.64 (a cell of the upper span costs about half one of
// the lower); a stand-in cost of the square of the cells, some 60 ms on the
// 200 x 200 stage, made it 1.13 to 1.15, and one linear in the cells, some
// 80 ms there, 0.57.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/LargeStage.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "engine/files/PakSet.h"
#include "engine/gfx/D3DApplication.h"
#include "gamedata/GameDataInit.h"
#include "platform/os/ProcessUsage.h"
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

std::string StageName(int side)
{
    return side == kLargeStageSide ? kLargeStageName : "bench_floor_" + std::to_string(side) + ".txt";
}

// The sample's data and stages of the given sides, each entered once
// untimed (its meshes, textures and effects loaded) and released.
class SampleStages {
public:
    explicit SampleStages(const std::vector<int>& sides)
    {
        platform::SetProgramFolder(TAMARO_SAMPLE_DIR);
        MountProgramData();
        m_opened = OpenHeadlessScreen(800, 600);
        if (!m_opened) {
            error = "no device";
            return;
        }
        InstallStageServices();
        InitGameData();
        for (int side : sides) {
            WriteLargeStage(StageName(side).c_str(), side);
            if (!PlayToFirstFrame(StageName(side).c_str()))
                error = "the stage did not load";
            BTL_ReleaseStage();
        }
    }
    ~SampleStages()
    {
        if (m_opened) {
            BTL_ReleaseStage();
            g_FieldEnv = SFieldEnv();
            ReleaseHeadlessDevice();
        }
        g_PackSet.CloseAll();
        platform::SetProgramFolder("");
    }
    SampleStages(const SampleStages&) = delete;
    SampleStages& operator=(const SampleStages&) = delete;

    const char* error = nullptr;

private:
    ScratchDocuments m_documents;
    bool m_opened = false;
};

void GamePath(benchmark::State& state)
{
    const SampleStages stages({kLargeStageSide});
    if (stages.error != nullptr) {
        state.SkipWithError(stages.error);
        return;
    }
    for (auto _ : state) {
        if (!PlayToFirstFrame()) {
            state.SkipWithError("the stage did not load");
            break;
        }
        state.PauseTiming();
        BTL_ReleaseStage();
        state.ResumeTiming();
    }
}
BENCHMARK(GamePath)->Unit(benchmark::kMillisecond)->Iterations(3);

// The game thread's CPU seconds of one entry into the stage, released
// untimed; negative when it failed.
double TimedEntry(int side)
{
    const double start = platform::ThreadCpuSeconds();
    const bool played = PlayToFirstFrame(StageName(side).c_str());
    const double seconds = platform::ThreadCpuSeconds() - start;
    BTL_ReleaseStage();
    return played ? seconds : -1;
}

void CellCost(benchmark::State& state)
{
    const int from = static_cast<int>(state.range(0));
    const int to = static_cast<int>(state.range(1));
    const SampleStages stages({from, to});
    if (stages.error != nullptr) {
        state.SkipWithError(stages.error);
        return;
    }
    const double cells = static_cast<double>(to) * to - static_cast<double>(from) * from;
    for (auto _ : state) {
        // Each side's quickest of five entries, the two taken in turn: an
        // entry that maps much of its memory afresh (the sprite sheets' as
        // much as the stage's) costs up to 200 ms more where fresh pages are
        // dear, whatever the stage's size.
        double quickest[2] = {1e9, 1e9};
        for (int round = 0; round < 5; ++round) {
            for (int i = 0; i < 2; ++i) {
                const double seconds = TimedEntry(i == 0 ? from : to);
                if (seconds < 0) {
                    state.SkipWithError("the stage did not load");
                    return;
                }
                quickest[i] = std::min(quickest[i], seconds);
            }
        }
        state.SetIterationTime(std::max(0.0, quickest[1] - quickest[0]) * 10000 / cells);
    }
}
BENCHMARK(CellCost)
    ->ArgNames({"from", "to"})
    ->Args({20, 142})
    ->Args({142, 200})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
