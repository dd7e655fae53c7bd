// Entering a 200 x 200 puzzle stage as the player pays it: the whole program
// in the benchmark's process, headless as `tamaro --headless` runs it, picks
// the stage from the sample menu's "パズル" three times: first in the fresh
// process (FirstEntry), again from the list the game comes back to after the
// stage (AfterReset: the load behind it resets the story, which gives the
// heap's free pages back) and once more after the title (AfterTitle). Each
// entry is the game thread's CPU time of the frame that loads, begins and
// first draws the stage; its "faults" counter counts the page faults of that
// frame. WarmEntry, the baseline, enters the same stage in the same process
// after the program has ended, as the floor benchmark's GamePath does: loaded
// and drawn once untimed, then timed, with its release left out.
// Goals: each entry 1.5 or less of WarmEntry (CPU time).
#include <benchmark/benchmark.h>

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

constexpr int kEntries = 3;
constexpr int kWarmEntries = 3;

struct Entry {
    double cpuSeconds = 0;
    long faults = 0;
};

// Title, greeting, the menu's "パズル" and the first stage of its list,
// entered three times; "fin" clears the stage each time.
std::string EntryInput(int* frames)
{
    InputWriter input;
    input.frame = 20;
    // The title's start item, then Enter closes the greeting.
    const auto start = [&] {
        input.Line(input.frame, "move 400 320");
        input.Line(input.frame + 2, "button down left");
        input.Line(input.frame + 3, "button up left");
        input.frame += 35;
        input.Press("RETURN", 10);
    };
    const auto playStage = [&] {
        input.Press("RETURN", 120);
        input.Line(input.frame, "type fin");
        input.frame += 150;
    };
    constexpr int kMenuPuzzle = 8;
    constexpr int kMenuTitle = 1;
    start();
    input.Choose(kMenuPuzzle, 60);
    playStage();
    playStage(); // from the list again, after the load behind the stage
    input.Press("BACK", 40);
    input.Choose(kMenuTitle, 80);
    start();
    input.Choose(kMenuPuzzle, 60);
    playStage();
    *frames = input.frame;
    return input.text;
}

std::vector<Entry> g_entries;
int g_lastMode = -1;
double g_lastCpuSeconds = 0;
long g_lastFaults = 0;
bool g_stageWritten = false;

// The frame that turns to the dungeon's mode loaded, began and drew the stage.
void ObserveFrame()
{
    const double now = platform::ThreadCpuSeconds();
    const long faults = platform::ThreadMinorFaults();
    if (!g_stageWritten) {
        // Start-up has made the edit folder and put the sample's stages there.
        WriteLargeStage();
        g_stageWritten = true;
    }
    if (g_GameMode == MODE_BATTLE && g_lastMode != MODE_BATTLE)
        g_entries.push_back({now - g_lastCpuSeconds, faults - g_lastFaults});
    g_lastMode = g_GameMode;
    g_lastCpuSeconds = platform::ThreadCpuSeconds();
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
        const long faults = platform::ThreadMinorFaults();
        played = PlayToFirstFrame();
        entries.push_back({platform::ThreadCpuSeconds() - start, platform::ThreadMinorFaults() - faults});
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

void Report(benchmark::State& state, const std::vector<Entry>& entries, size_t expected, size_t first, size_t count)
{
    if (entries.size() != expected) {
        state.SkipWithError("the stage was not entered as planned");
        return;
    }
    double seconds = 0;
    double faults = 0;
    for (size_t i = first; i < first + count; ++i) {
        seconds += entries[i].cpuSeconds / static_cast<double>(count);
        faults += static_cast<double>(entries[i].faults) / static_cast<double>(count);
    }
    for (auto _ : state)
        state.SetIterationTime(seconds);
    state.counters["faults"] = faults;
}

void GameEntry(benchmark::State& state, size_t index) { Report(state, Measure().game, kEntries, index, 1); }

void FirstEntry(benchmark::State& state) { GameEntry(state, 0); }
BENCHMARK(FirstEntry)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void AfterReset(benchmark::State& state) { GameEntry(state, 1); }
BENCHMARK(AfterReset)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void AfterTitle(benchmark::State& state) { GameEntry(state, 2); }
BENCHMARK(AfterTitle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void WarmEntry(benchmark::State& state) { Report(state, Measure().warm, kWarmEntries, 0, kWarmEntries); }
BENCHMARK(WarmEntry)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
