// Long play across the modes a player crosses: the whole program in one
// process, headless as `tamaro --headless` runs it (frames of 1/60 s,
// scripted keys and clicks, the sample's data), plays ten rounds of: the
// title's start item and a new game's greeting, the prologue story played
// through as the story-scene replay plays it, the town, the dungeon from
// the town (a blow struck on each floor, "out" typed to leave it, the
// centipede's floor left back to the town), the menu's first puzzle stage
// ("fin" typed to clear it, the game loaded back after it), and the menu's
// "タイトル" back to the title. TenthRound against SecondRound (the first
// warms up): the mean CPU time of a frame on the game's thread, and the
// resident memory at the rounds' ends, on the title. The counters beside
// them count what lives at a round's end (textures, models, sounds,
// sprites, story layers, windows and balloons), which should not grow.
// Goals: frame time 1.1 or less, resident memory ("rss" counter) 1.15 or
// less.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/SoakWindow.h"
#include "bench/WholeProgram.h"
#include "core/GameMode.h"
#include "engine/gfx/DeviceResource.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteData.h"
#include "engine/gui/GuiBalloon.h"
#include "engine/gui/GuiWindow.h"
#include "engine/sound/DirectSound.h"
#include "platform/os/ProcessUsage.h"
#include "render/Model.h"
#include "script/story/layers/Layer.h"
#include "shell/InputScript.h"

namespace {

constexpr int kRounds = 10;
// The title shows and takes the first round's click.
constexpr int kLeadIn = 20;
// The story-scene replay's click on the title's start item.
constexpr int kReplayStart = 20;
// Rows of the sample menu and of the town page, counted from the first.
constexpr int kMenuTown = 10;
constexpr int kMenuPuzzle = 8;
constexpr int kMenuTitle = 1;
constexpr int kTownDungeon = 5;
constexpr int kTownBack = 6;
constexpr int kFloors = 4; // the forest's three and the centipede's
// The dungeon's mode holds over the floors; the puzzle stage enters it again.
constexpr int kDungeonVisits = 2;

// The story-scene replay from the title's click on, as frames of a round.
bool ReadStory(std::vector<ScriptedInput>* story)
{
    std::string error;
    if (!LoadInputScript(TAMARO_SOURCE_DIR "/tests/fixtures/replay/story-scene.txt", story, &error))
        return false;
    std::erase_if(*story, [](const ScriptedInput& event) { return event.frame < kReplayStart; });
    for (ScriptedInput& event : *story)
        event.frame -= kReplayStart;
    return true;
}

// One round's keys from its first frame, the click on the title's start
// item; *length is the round's frames.
bool RoundInput(std::vector<ScriptedInput>* events, int* length)
{
    if (!ReadStory(events))
        return false;
    InputWriter input;
    // The story's last page closed, and the menu back.
    input.frame = 770;
    input.Press("RETURN", 35);
    // The town, and the dungeon from it: on each floor a blow, then "out".
    input.Choose(kMenuTown, 20);
    input.Choose(kTownDungeon, 40);
    for (int floor = 0; floor < kFloors; ++floor) {
        input.Press("RETURN", 30);
        input.Line(input.frame, "type out");
        input.frame += 40;
    }
    // Back in the town, its last row to the menu.
    input.Choose(kTownBack, 20);
    // The first puzzle stage cleared, the list again after the load, and
    // Backspace back to the menu.
    input.Choose(kMenuPuzzle, 40);
    input.Press("RETURN", 60);
    input.Line(input.frame, "type fin");
    input.frame += 60;
    input.Press("BACK", 20);
    // The title.
    input.Choose(kMenuTitle, 60);
    *length = input.frame;
    std::vector<ScriptedInput> keys;
    std::string error;
    if (!ParseInputScript(input.text, &keys, &error))
        return false;
    events->insert(events->end(), keys.begin(), keys.end());
    return true;
}

bool RunInput(std::vector<ScriptedInput>* events, int* roundFrames)
{
    std::vector<ScriptedInput> round;
    if (!RoundInput(&round, roundFrames))
        return false;
    for (int r = 0; r < kRounds; ++r)
        for (ScriptedInput event : round) {
            event.frame += kLeadIn + r * *roundFrames;
            events->push_back(event);
        }
    std::stable_sort(events->begin(), events->end(),
                     [](const ScriptedInput& a, const ScriptedInput& b) { return a.frame < b.frame; });
    return true;
}

// What lives at a round's end.
struct LiveObjects {
    const char* name;
    size_t (*count)();
};

size_t CountSounds()
{
    size_t sounds = 0;
    if (g_SoundManager != nullptr)
        g_SoundManager->ForEachSound([&sounds](DSSound&) { ++sounds; });
    return sounds;
}

const LiveObjects kLiveObjects[] = {
    {"textures", [] { return static_cast<size_t>(g_TextureList.Count()); }},
    {"surfaces", [] { return static_cast<size_t>(g_SurfaceList.Count()); }},
    {"planes", [] { return static_cast<size_t>(g_PlaneList.Count()); }},
    {"models", [] { return ModelList().size(); }},
    {"sounds", CountSounds},
    {"sprites", [] { return static_cast<size_t>(GetSpriteListEnd() - GetSpriteListBegin()); }},
    {"spriteFiles", CountSpriteData},
    {"layers", [] { return g_LayerList.size(); }},
    {"windows", [] { return g_GuiWindows.size(); }},
    {"balloons", [] { return g_GuiBalloons.size(); }},
};

std::vector<SoakPart> g_rounds(kRounds);
int g_roundFrames = 0;
int g_frame = 0;
int g_lastMode = -1;
std::vector<int> g_titles(kRounds);   // entries into the title's mode
std::vector<int> g_dungeons(kRounds); // into the dungeon's
double g_lastCpuSeconds = 0;

void ObserveFrame()
{
    const double now = platform::ThreadCpuSeconds();
    const int played = ++g_frame - kLeadIn;
    if (played >= 0 && played < kRounds * g_roundFrames) {
        const size_t index = static_cast<size_t>(played / g_roundFrames);
        SoakPart& round = g_rounds[index];
        round.cpuSeconds += now - g_lastCpuSeconds;
        ++round.frames;
        if (g_GameMode != g_lastMode && g_GameMode == MODE_TITLE)
            ++g_titles[index];
        if (g_GameMode != g_lastMode && g_GameMode == MODE_BATTLE)
            ++g_dungeons[index];
        if (played % g_roundFrames == g_roundFrames - 1) {
            round.residentMegabytes = static_cast<double>(platform::ResidentBytes()) / kMegabyte;
            for (const LiveObjects& live : kLiveObjects)
                round.live.emplace_back(live.name, static_cast<double>(live.count()));
        }
    }
    g_lastMode = g_GameMode;
    g_lastCpuSeconds = platform::ThreadCpuSeconds();
}

bool Soak()
{
    std::vector<ScriptedInput> events;
    if (!RunInput(&events, &g_roundFrames))
        return false;
    PlayWholeProgram(std::move(events), kLeadIn + kRounds * g_roundFrames, ObserveFrame);
    // Every round went through the floors and the puzzle stage, and back to
    // the title.
    const auto every = [](const std::vector<int>& counts, int wanted) {
        return std::all_of(counts.begin(), counts.end(), [wanted](int count) { return count == wanted; });
    };
    return g_frame == kLeadIn + kRounds * g_roundFrames && every(g_titles, 1) && every(g_dungeons, kDungeonVisits);
}

const std::vector<SoakPart>& SoakFigures()
{
    static const bool played = Soak();
    static const std::vector<SoakPart> none;
    return played ? g_rounds : none;
}

void Round(benchmark::State& state, int round) { ReportSoakWindow(state, SoakFigures(), kRounds, round - 1, 1); }

void SecondRound(benchmark::State& state) { Round(state, 2); }
BENCHMARK(SecondRound)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

void TenthRound(benchmark::State& state) { Round(state, kRounds); }
BENCHMARK(TenthRound)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

} // namespace
