// A dungeon floor's frames as the player's machine pays them: the whole
// program, headless as `tamaro --headless` runs it, starts a new game, goes
// straight to the dungeon from the sample menu and stands on its first floor
// (seed 7); frames 700 to 1200 are timed: the game thread's CPU time of a
// frame, the software rasteriser drawing on that thread (LP_NUM_THREADS=0),
// with its page faults as the "faults" counter.
//
// GameHeap: the heap as the program's start-up leaves it. KeptHeap, the
// baseline: the same play in a process whose heap, once the program has
// started, keeps all it frees (no block mapped on its own, no top given
// back), so that no frame pays for fresh pages. Each side plays in a process
// of its own (this program started again with --dungeon-frames SIDE), twice,
// the sides in turn; the quicker play of each side counts.
//
// Goal: 1.2 or less. With the allocator's own thresholds the game's frames
// measured 1.06 times the kept heap's, with no page fault a frame on either
// side. With blocks of 256 KiB and up mapped on their own and an 8 MiB top
// kept, as the start-up once set them, the driver's upload buffers grew the
// heap's top by 192 KiB a few times a frame and gave 8 MiB of it back every
// few frames: 1.87 times, with 125 page faults a frame.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>

#include <climits>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bench/RunSelf.h"
#include "bench/WholeProgram.h"
#include "core/GameMode.h"
#include "platform/os/ProcessUsage.h"

namespace {

constexpr const char* kSideOption = "--dungeon-frames";
constexpr const char* kGameHeap = "game";
constexpr const char* kKeptHeap = "kept";
constexpr int kFirstTimed = 700;
constexpr int kLastTimed = 1200;
constexpr int kPlays = 2;
constexpr uint32_t kSeed = 7;

struct Play {
    double cpuSeconds = 0;
    long faults = 0;
};

// Title, greeting, then the sample menu's "ダンジョン".
std::string DungeonInput()
{
    InputWriter input;
    input.frame = 20;
    input.StartNewGame();
    constexpr int kMenuDungeon = 9;
    input.Choose(kMenuDungeon, 10);
    return input.text;
}

bool g_keepHeap = false;
int g_frame = 0;
Play g_start;
Play g_timed;
bool g_inDungeon = true;

void ObserveFrame()
{
    ++g_frame;
    if (g_frame == 1 && g_keepHeap) {
        // The largest thresholds the allocator takes: every block in the
        // heap, and its top never trimmed.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, INT_MAX);
    }
    if (g_frame < kFirstTimed || g_frame > kLastTimed)
        return;
    g_inDungeon = g_inDungeon && g_GameMode == MODE_BATTLE;
    const Play now = {platform::ThreadCpuSeconds(), platform::ThreadMinorFaults()};
    if (g_frame == kFirstTimed)
        g_start = now;
    else if (g_frame == kLastTimed)
        g_timed = {now.cpuSeconds - g_start.cpuSeconds, now.faults - g_start.faults};
}

// The side's process: plays and prints the timed frames' figures.
int PlaySide(const std::string& side)
{
    g_keepHeap = side == kKeptHeap;
    std::vector<ScriptedInput> events;
    std::string error;
    if (!ParseInputScript(DungeonInput(), &events, &error)) {
        std::fprintf(stderr, "dungeon frames: %s\n", error.c_str());
        return 1;
    }
    PlayWholeProgram(std::move(events), kLastTimed + 1, ObserveFrame, kSeed);
    if (g_frame < kLastTimed || !g_inDungeon) {
        std::fprintf(stderr, "dungeon frames: the timed frames were not the dungeon's\n");
        return 1;
    }
    std::printf("dungeon-frames %.9f %ld\n", g_timed.cpuSeconds, g_timed.faults);
    return 0;
}

struct Figures {
    std::vector<Play> game;
    std::vector<Play> kept;
    bool failed = false;
};

bool MeasureSide(const char* side, std::vector<Play>* plays)
{
    std::string output;
    if (!RunSelf({kSideOption, side}, &output))
        return false;
    std::istringstream words(output.substr(output.rfind("dungeon-frames")));
    std::string tag;
    Play play;
    if (!(words >> tag >> play.cpuSeconds >> play.faults))
        return false;
    plays->push_back(play);
    return true;
}

const Figures& Measure()
{
    static const Figures figures = [] {
        Figures measured;
        for (int i = 0; i < kPlays && !measured.failed; ++i)
            measured.failed = !MeasureSide(kGameHeap, &measured.game) || !MeasureSide(kKeptHeap, &measured.kept);
        return measured;
    }();
    return figures;
}

void Report(benchmark::State& state, bool game)
{
    const Figures& figures = Measure();
    if (figures.failed) {
        state.SkipWithError("a side's process did not play the dungeon's frames");
        return;
    }
    const std::vector<Play>& plays = game ? figures.game : figures.kept;
    Play quickest = plays.front();
    for (const Play& play : plays)
        if (play.cpuSeconds < quickest.cpuSeconds)
            quickest = play;
    constexpr double kFrames = kLastTimed - kFirstTimed;
    for (auto _ : state)
        state.SetIterationTime(quickest.cpuSeconds / kFrames);
    state.counters["faults"] = static_cast<double>(quickest.faults) / kFrames;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == kSideOption)
        return PlaySide(argv[2]);
    benchmark::RegisterBenchmark("GameHeap", Report, true)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("KeptHeap", Report, false)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return Measure().failed ? 1 : 0;
}
