// Long play across the modes a player crosses: the whole program in one
// process, headless as `tamaro --headless` runs it (frames of 1/60 s,
// scripted keys and clicks, the sample's data, sounds and voices), plays
// rounds of parts, each from the sample menu back to it
// (bench/modesoak/RoundParts): a save to a slot from the system menu and its
// load, the prologue story, the town, the courtyard's field view, the
// dungeon's "中断" and "つづきから" and a fall back to the town, the
// dungeon's four floors from the town, the first puzzle stage, and the title
// with its gallery and a new game. A part that did not print what shows it
// played fails the soak.
//
// NAMEInRound against NAMEFresh: each part in rounds 2 and 3 against the same
// part in a fresh process (this program started again with --fresh-part NAME:
// the start-up title, a new game and the part three times; the second and
// third), the CPU time of a frame on the game's thread, its drawing included,
// the quicker of the two plays on each side. A mode that leaves state behind
// which slows another shows. The two sides run in different processes at
// different times of a shared machine: the goal is 1.5 or less: the parts
// measured 0.6 to 1.4 times their fresh figures on a loaded machine (1.4 on
// two of its cores), while the courtyard's shadow settings left for the
// dungeon made the suspend part cost 1.8 to 15 times and the floors 1.6 to
// 11 times.
//
// TitleInRound against TitleFresh, the "rss" counters: the resident memory
// on the title at the last round's end against the title of a fresh
// process that has played nothing else, with the live textures, models,
// sounds, sprites, story layers, windows and balloons counted beside it.
// The first round's modes keep some 18 MB of the heap for the session
// (flat over the rounds); what the floors and the puzzle stage free among
// blocks still in use, the title gives back to the system when it opens:
// 1.12 to 1.13 times the fresh title's memory with it, 1.25 to 1.26 times
// without, while blocks of 256 KiB and up were mapped on their own; 1.16 to
// 1.17 times with the allocator's own thresholds.
// Goal: 1.19 or less.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/SoakWindow.h"
#include "bench/modesoak/FreshProcess.h"
#include "bench/modesoak/PartPlay.h"
#include "bench/modesoak/RoundParts.h"

namespace {

// The first round warms up, as the fresh process's first pass does.
constexpr int kRounds = 3;

struct ModeFigures {
    std::vector<std::vector<SoakPart>> inRound; // by part: the rounds after the first
    std::vector<FreshFigures> fresh;            // by part
    std::string error;
};

ModeFigures Measure()
{
    const std::vector<RoundPart>& parts = RoundParts();
    ModeFigures measured;
    measured.inRound.resize(parts.size());
    measured.fresh.resize(parts.size());
    // The fresh processes first, while this one is small.
    for (size_t i = 0; i < parts.size(); ++i)
        if (!MeasureFresh(parts[i], &measured.fresh[i], &measured.error))
            return measured;
    std::vector<const RoundPart*> played = {&LeadIn()};
    for (int round = 0; round < kRounds; ++round)
        for (const RoundPart& part : parts)
            played.push_back(&part);
    std::vector<SoakPart> figures;
    if (!PlayParts(played, &figures, &measured.error))
        return measured;
    for (size_t i = 1 + parts.size(); i < figures.size(); ++i)
        measured.inRound[(i - 1) % parts.size()].push_back(figures[i]);
    return measured;
}

const ModeFigures* g_measured = nullptr;

const ModeFigures& Figures()
{
    static const ModeFigures measured = Measure();
    g_measured = &measured;
    return measured;
}

// The least frame time among the plays of a part (the machine's load only
// ever adds to it), with the memory and live objects of the last play.
SoakPart Quickest(const std::vector<SoakPart>& plays)
{
    SoakPart quickest = plays.back();
    for (const SoakPart& play : plays)
        if (play.cpuSeconds * quickest.frames < quickest.cpuSeconds * play.frames) {
            quickest.cpuSeconds = play.cpuSeconds;
            quickest.frames = play.frames;
        }
    return quickest;
}

void Report(benchmark::State& state, size_t part, bool fresh)
{
    const ModeFigures& figures = Figures();
    if (!figures.error.empty()) {
        state.SkipWithError(figures.error.c_str());
        return;
    }
    SoakPart reported = Quickest(fresh ? figures.fresh[part].passes : figures.inRound[part]);
    // The title's memory beside the title of a process that has played
    // nothing else.
    if (fresh && RoundParts()[part].titleShown >= 0) {
        reported.residentMegabytes = figures.fresh[part].title.residentMegabytes;
        reported.live = figures.fresh[part].title.live;
    }
    ReportSoakWindow(state, {reported}, 1, 0, 1);
}

} // namespace

int main(int argc, char** argv)
{
    // The headless device's software rasteriser draws on the calling thread
    // instead of threads of its own, so that the game thread's CPU time holds
    // a frame's drawing too: a mode that leaves the next one drawing more
    // shows there. The fresh processes inherit it.
    setenv("LP_NUM_THREADS", "0", 1);
    if (argc == 3 && std::string(argv[1]) == kFreshOption)
        return PlayFreshPart(argv[2]);
    const std::vector<RoundPart>& parts = RoundParts();
    for (size_t i = 0; i < parts.size(); ++i) {
        benchmark::RegisterBenchmark((parts[i].name + "InRound").c_str(), Report, i, false)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((parts[i].name + "Fresh").c_str(), Report, i, true)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A soak that did not play as planned fails, naming what went wrong.
    if (g_measured != nullptr && !g_measured->error.empty()) {
        std::fprintf(stderr, "mode soak: %s\n", g_measured->error.c_str());
        return 1;
    }
    return 0;
}
