// Long play outside the dungeon: the whole program in one process, headless
// as `tamaro --headless` runs it (frames of 1/60 s, scripted keys and
// clicks, the sample's data), plays 30 rounds of the sample's story, title,
// menus and town: the story scene played through as the story-scene replay
// plays it (pages, pictures, voices, the skip, the choice and the thought),
// back to the title and a new game with its greeting, the town page with the
// party's menu opened and closed there, the party line, and the window
// switched to full screen and back. LastRounds (rounds 26-30) against
// FirstRounds (rounds 6-10; the first five warm up): the mean CPU time of a
// frame on the game's thread, and the resident memory at the ends of those
// rounds.
// Goals: frame time 1.1 or less, resident memory ("rss" counter) 1.2 or
// less.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/SoakWindow.h"
#include "bench/WholeProgram.h"
#include "platform/os/ProcessUsage.h"
#include "platform/win32/Messages.h"
#include "shell/DisplayMode.h"
#include "shell/InputScript.h"
#include "shell/MainWindow.h"
#include "shell/MenuCommands.h"

namespace {

constexpr int kRounds = 30;
constexpr int kWarmUp = 5;
constexpr int kWindow = 5;
// The title, a new game and its greeting closed: the sample menu shows.
constexpr int kLeadIn = 64;
// Within a round: the story's last page closed, the menu back, then full
// screen and back to the window.
constexpr int kStoryEnd = 725;
constexpr int kMenuAfterStory = 760;
constexpr int kFullScreenAt = 1090;
constexpr int kWindowAt = 1120;
constexpr int kRoundFrames = 1150;

// The story-scene replay from the sample menu's first frame on.
bool ReadStory(std::vector<ScriptedInput>* story)
{
    std::string error;
    if (!LoadInputScript(TAMARO_SOURCE_DIR "/tests/fixtures/replay/story-scene.txt", story, &error))
        return false;
    std::erase_if(*story, [](const ScriptedInput& event) { return event.frame <= kLeadIn; });
    return true;
}

// Keys and clicks of the whole run: the title's start item and the
// greeting, then each round from the sample menu's first row.
bool RunInput(std::vector<ScriptedInput>* events)
{
    std::vector<ScriptedInput> story;
    if (!ReadStory(&story))
        return false;
    std::string text = "20 move 400 320\n22 button down left\n23 button up left\n55 key down RETURN\n56 key up RETURN\n";
    int frame = 0;
    const auto press = [&](const char* key, int wait) {
        text += std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 1) + " key up " + key +
                "\n";
        frame += wait;
    };
    const auto rows = [&](int count) {
        for (int i = 0; i < count; ++i)
            press("DOWN", 4);
    };
    std::vector<ScriptedInput> shifted;
    for (int round = 0; round < kRounds; ++round) {
        const int start = kLeadIn + round * kRoundFrames + 1;
        // "はじめる": the story, back to the menu after its last page.
        for (ScriptedInput event : story) {
            event.frame += start - (kLeadIn + 1);
            shifted.push_back(event);
        }
        frame = start + kStoryEnd;
        press("RETURN", 0);
        frame = start + kMenuAfterStory;
        // "タイトル", then the title's start item and the greeting.
        rows(1);
        press("RETURN", 60);
        text += std::to_string(frame) + " move 400 320\n" + std::to_string(frame + 2) + " button down left\n" +
                std::to_string(frame + 3) + " button up left\n";
        frame += 35;
        press("RETURN", 14);
        // "まち", its "持ち物" opened and closed with Backspace, "もどる".
        rows(10);
        press("RETURN", 14);
        rows(4);
        press("RETURN", 14);
        press("BACK", 14);
        rows(6);
        press("RETURN", 14);
        // "なかま" and its message.
        rows(5);
        press("RETURN", 14);
        press("RETURN", 14);
    }
    std::string error;
    if (!ParseInputScript(text, events, &error))
        return false;
    events->insert(events->end(), shifted.begin(), shifted.end());
    std::stable_sort(events->begin(), events->end(),
                     [](const ScriptedInput& a, const ScriptedInput& b) { return a.frame < b.frame; });
    return true;
}

std::vector<SoakPart> g_rounds(kRounds);
int g_frame = 0;
int g_fullScreenFrames = 0;
double g_lastCpuSeconds = 0;

void ObserveFrame()
{
    const double now = platform::ThreadCpuSeconds();
    const int played = ++g_frame - kLeadIn - 1;
    if (played >= 0 && played < kRounds * kRoundFrames) {
        SoakPart& round = g_rounds[static_cast<size_t>(played / kRoundFrames)];
        round.cpuSeconds += now - g_lastCpuSeconds;
        ++round.frames;
        const int inRound = played % kRoundFrames;
        if (inRound == kFullScreenAt || inRound == kWindowAt)
            PostMessageA(g_MainWindow, WM_COMMAND, ID_FULLSCREEN, 0);
        if (IsFullscreen())
            ++g_fullScreenFrames;
        if (inRound == kRoundFrames - 1)
            round.residentMegabytes = static_cast<double>(platform::ResidentBytes()) / kMegabyte;
    }
    g_lastCpuSeconds = platform::ThreadCpuSeconds();
}

bool Soak()
{
    std::vector<ScriptedInput> events;
    if (!RunInput(&events))
        return false;
    PlayWholeProgram(std::move(events), kLeadIn + kRounds * kRoundFrames, ObserveFrame);
    // Every round went to full screen and back.
    return g_frame == kLeadIn + kRounds * kRoundFrames && g_fullScreenFrames == kRounds * (kWindowAt - kFullScreenAt);
}

const std::vector<SoakPart>& SoakFigures()
{
    static const bool played = Soak();
    static const std::vector<SoakPart> none;
    return played ? g_rounds : none;
}

void Window(benchmark::State& state, int first) { ReportSoakWindow(state, SoakFigures(), kRounds, first, kWindow); }

void FirstRounds(benchmark::State& state) { Window(state, kWarmUp); }
BENCHMARK(FirstRounds)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

void LastRounds(benchmark::State& state) { Window(state, kRounds - kWindow); }
BENCHMARK(LastRounds)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

} // namespace
