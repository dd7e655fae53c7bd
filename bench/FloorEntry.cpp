// Entering a 200 x 200 puzzle stage as the player pays it: the whole program
// in the benchmark's process, headless as `tamaro --headless` runs it, picks
// the stage from the sample menu's "パズル": first in the fresh process
// (FirstEntry), twice again from the list the game comes back to after the
// stage (AfterReset: the load behind it resets the story; the quicker of the
// two) and once more after the title (AfterTitle). Each entry is the game
// thread's CPU time of the frame that loads, begins and first draws the
// stage; its "faults" counter counts the page faults of that frame.
// WarmEntry, the baseline, enters the same stage in the same process after
// the program has ended, as the floor benchmark's GamePath does: loaded and
// drawn once untimed, then three times timed (the quickest), with its release
// left out. AfterReset1 and AfterReset2 are the two entries after a load
// apart; every entry's wall-clock time, as the player waits it, is its
// "wall_ms" counter.
//
// Goals: AfterReset 1.5 or less of WarmEntry, and 0.8 or less of AfterTitle
// (CPU time). The title gives the heap's free pages back to the system, so
// that a player waiting there holds no floor's memory; a load between stages
// keeps them, and the next stage reuses them: 0.9 to 1.25 times the warm
// entry and 0.5 to 0.7 times the entry after the title, where giving the
// pages back at every reset made it 1.3 to 2.6 and 0.93 to 1.04 times (the
// warm entry varies with where the driver's texture storage lands).
// FirstEntry and AfterTitle map the stage's memory anew by design (some 60
// MB: the sprite sheets' storage in the driver and their decoded pictures,
// the scenery, the grid, the minimap) and are shown beside WarmEntry without
// a goal. On a virtual machine whose fresh pages cost some 10 us each they
// measured 2.0 to 3.0 and 1.3 to 2.0 times the warm entry: 290 to 340 ms and
// 190 to 230 ms, against 263 to 272 ms for the floor benchmark's GamePath as
// it stood when the entries were first timed (they took 1.2 to 1.5 s and
// 0.85 to 0.98 s then), while the warm entry itself came down to 105 to 150
// ms. Since the heap keeps its own thresholds (no block mapped on its own),
// a stage's blocks reuse what the title and the menus freed: the first
// entry took 290 to 340 ms of CPU time and 300 to 360 ms of wall-clock time
// (it was 406 to 472 ms of CPU time with large blocks mapped), and the
// entries after a load 85 to 130 ms.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/LargeStage.h"
#include "bench/WholeProgram.h"
#include "core/GameMode.h"
#include "engine/files/PakSet.h"
#include "gamedata/GameDataInit.h"
#include "platform/os/ProcessUsage.h"
#include "render/FieldEnv.h"
#include "tools/common/HeadlessScreen.h"
#include "tools/common/ProgramData.h"
#include "tools/common/ScratchDocuments.h"
#include "tools/common/StageServices.h"

namespace {

// The first entry, two after resets, one after the title.
constexpr int kEntries = 4;
constexpr int kResetEntries = 2;
constexpr int kWarmEntries = 3;

struct Entry {
    double cpuSeconds = 0;
    double wallSeconds = 0;
    long faults = 0;
};

double WallSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Title, greeting, the menu's "パズル" and the first stage of its list,
// entered three times, then again after the title; "fin" clears the stage
// each time.
std::string EntryInput(int* frames)
{
    InputWriter input;
    input.frame = 20;
    const auto playStage = [&] {
        input.Press("RETURN", 120);
        input.Line(input.frame, "type fin");
        input.frame += 150;
    };
    constexpr int kMenuPuzzle = 8;
    constexpr int kMenuTitle = 1;
    input.StartNewGame();
    input.Choose(kMenuPuzzle, 60);
    playStage();
    for (int i = 0; i < kResetEntries; ++i)
        playStage(); // from the list again, after the load behind the stage
    input.Press("BACK", 40);
    input.Choose(kMenuTitle, 80);
    input.StartNewGame();
    input.Choose(kMenuPuzzle, 60);
    playStage();
    *frames = input.frame;
    return input.text;
}

std::vector<Entry> g_entries;
int g_lastMode = -1;
double g_lastCpuSeconds = 0;
double g_lastWallSeconds = 0;
long g_lastFaults = 0;
bool g_stageWritten = false;

// The frame that turns to the dungeon's mode loaded, began and drew the stage.
void ObserveFrame()
{
    const double now = platform::ThreadCpuSeconds();
    const double wall = WallSeconds();
    const long faults = platform::ThreadMinorFaults();
    if (!g_stageWritten) {
        // Start-up has made the edit folder and put the sample's stages there.
        WriteLargeStage();
        g_stageWritten = true;
    }
    if (g_GameMode == MODE_BATTLE && g_lastMode != MODE_BATTLE)
        g_entries.push_back({now - g_lastCpuSeconds, wall - g_lastWallSeconds, faults - g_lastFaults});
    g_lastMode = g_GameMode;
    g_lastCpuSeconds = platform::ThreadCpuSeconds();
    g_lastWallSeconds = WallSeconds();
    g_lastFaults = platform::ThreadMinorFaults();
}

// The GamePath way: set up without the program, one untimed entry, then the
// timed ones, each released untimed.
std::vector<Entry> WarmEntries()
{
    std::vector<Entry> entries;
    ScratchDocuments documents;
    platform::SetProgramFolder(TAMARO_SAMPLE_DIR);
    MountProgramData();
    if (!OpenHeadlessScreen(800, 600))
        return entries;
    InstallStageServices();
    InitGameData();
    WriteLargeStage();
    bool played = PlayToFirstFrame();
    BTL_ReleaseStage();
    for (int i = 0; played && i < kWarmEntries; ++i) {
        const double start = platform::ThreadCpuSeconds();
        const double wall = WallSeconds();
        const long faults = platform::ThreadMinorFaults();
        played = PlayToFirstFrame();
        entries.push_back({platform::ThreadCpuSeconds() - start, WallSeconds() - wall,
                           platform::ThreadMinorFaults() - faults});
        BTL_ReleaseStage();
    }
    g_FieldEnv = SFieldEnv();
    ReleaseHeadlessDevice();
    g_PackSet.CloseAll();
    platform::SetProgramFolder("");
    return played ? entries : std::vector<Entry>();
}

struct Figures {
    std::vector<Entry> game;
    std::vector<Entry> warm;
};

const Figures& Measure()
{
    static const Figures figures = [] {
        Figures measured;
        int frames = 0;
        std::vector<ScriptedInput> events;
        std::string error;
        if (!ParseInputScript(EntryInput(&frames), &events, &error))
            return measured;
        PlayWholeProgram(std::move(events), frames, ObserveFrame);
        measured.game = g_entries;
        measured.warm = WarmEntries();
        return measured;
    }();
    return figures;
}

// The quickest of entries [first, first + count): each side's quickest play,
// as the machine's other work slows some of them.
void Report(benchmark::State& state, const std::vector<Entry>& entries, size_t expected, size_t first, size_t count)
{
    if (entries.size() != expected) {
        state.SkipWithError("the stage was not entered as planned");
        return;
    }
    const auto quickest = std::min_element(entries.begin() + static_cast<long>(first),
                                           entries.begin() + static_cast<long>(first + count),
                                           [](const Entry& a, const Entry& b) { return a.cpuSeconds < b.cpuSeconds; });
    for (auto _ : state)
        state.SetIterationTime(quickest->cpuSeconds);
    state.counters["faults"] = static_cast<double>(quickest->faults);
    state.counters["wall_ms"] = quickest->wallSeconds * 1e3;
}

void GameEntry(benchmark::State& state, size_t first, size_t count)
{
    Report(state, Measure().game, kEntries, first, count);
}

void FirstEntry(benchmark::State& state) { GameEntry(state, 0, 1); }
BENCHMARK(FirstEntry)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void AfterReset(benchmark::State& state) { GameEntry(state, 1, kResetEntries); }
BENCHMARK(AfterReset)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Each of the two entries after a load, apart.
void AfterReset1(benchmark::State& state) { GameEntry(state, 1, 1); }
BENCHMARK(AfterReset1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void AfterReset2(benchmark::State& state) { GameEntry(state, 2, 1); }
BENCHMARK(AfterReset2)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void AfterTitle(benchmark::State& state) { GameEntry(state, 1 + kResetEntries, 1); }
BENCHMARK(AfterTitle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void WarmEntry(benchmark::State& state) { Report(state, Measure().warm, kWarmEntries, 0, kWarmEntries); }
BENCHMARK(WarmEntry)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
