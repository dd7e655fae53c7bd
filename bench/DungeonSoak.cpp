// Long play: one process plays 30 floors of the sample's dungeon as the
// floor bot plays them (its keys through the input object, one 1/60 s frame
// at a time), each frame updated and drawn as the dungeon's mode does it,
// the effects' sounds playing on a window whose messages (the sounds'
// timers among them) are handled before each frame as the main loop does.
// Ten runs of the sample's three forest floors, each run started as the
// sample's script starts one. LastFloors (floors 26-30) against
// FirstFloors (floors 1-5): the mean CPU time of a frame on the game's
// thread, and the resident memory at the ends of those floors.
// Goals: frame time 1.1 or less, resident memory ("rss" counter) 1.2 or
// less. With the allocator's own thresholds the heap reuses what a floor
// frees for the next: played to 60 floors, the memory rose from 200 MB on
// the first floor to 237 MB on the fifth and stayed between 210 and 251 MB
// to the sixtieth, so nothing grows from floor to floor: 1.08 to 1.13 here.
// The memory pair stays as a guard: a floor that kept 2 MB more would fail
// it.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/SoakWindow.h"
#include "core/GameMode.h"
#include "core/Settings.h"
#include "dungeon/stage/BattleMode.h"
#include "dungeon/stage/StageFunctions.h"
#include "engine/files/PakSet.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gui/GuiWindow.h"
#include "engine/sound/DirectSound.h"
#include "engine/system/Random.h"
#include "gamedata/GameDataInit.h"
#include "gamedata/PartyFunctions.h"
#include "platform/os/ProcessUsage.h"
#include "platform/os/UserFolders.h"
#include "platform/win32/Messages.h"
#include "script/ScriptConstants.h"
#include "tests/support/platform/TestWindow.h"
#include "tools/common/HeadlessScreen.h"
#include "tools/common/ProgramData.h"
#include "tools/common/ScratchDocuments.h"
#include "tools/common/StageServices.h"
#include "tools/floorbot/FloorBot.h"

namespace {

constexpr int kFloors = 30;
constexpr int kFloorsPerRun = 3;
constexpr int kWindow = 5;
constexpr int kTurnsPerFloor = 400;
constexpr int32_t kVolume = 9500; // the settings' default

// One frame as the program runs it in the dungeon's mode: the windows'
// update, the mode's update and draw, the windows' draw, then the present.
void PlayFrame(double step, SoakPart* figures)
{
    const double start = platform::ThreadCpuSeconds();
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    UpdateGui(step);
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    UpdateBattleMode(step);
    DrawBattleMode();
    DrawGui();
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    figures->cpuSeconds += platform::ThreadCpuSeconds() - start;
    ++figures->frames;
}

std::vector<SoakPart> Soak()
{
    std::vector<SoakPart> floors;
    ScratchDocuments documents;
    platform::SetProgramFolder(TAMARO_SAMPLE_DIR);
    MountProgramData();
    if (!OpenHeadlessScreen(800, 600))
        return floors;
    TestWindow window;
    if (FAILED(CreateDirectSound(window.Handle(), nullptr)))
        return floors;
    g_SoundVolume = kVolume;
    g_VoiceVolume = kVolume;
    InstallStageServices();
    InitGameData();
    SeedRandom(7);
    for (int floor = 0; floor < kFloors; ++floor) {
        // A run starts as the sample's script starts one: the party healed
        // and back on the first floor.
        if (floor % kFloorsPerRun == 0)
            BTL_ResetStatus(false);
        if (!BeginDungeonFloor(STAGE_FOREST, floor % kFloorsPerRun + 1))
            break;
        SoakPart figures;
        FloorBot bot;
        bot.Play(kTurnsPerFloor, [](const std::string&) {}, [&figures](double step) { PlayFrame(step, &figures); });
        BTL_ReleaseStage();
        g_GameMode = MODE_ADV;
        figures.residentMegabytes = static_cast<double>(platform::ResidentBytes()) / kMegabyte;
        floors.push_back(figures);
    }
    DeleteDirectSound();
    ReleaseHeadlessDevice();
    g_PackSet.CloseAll();
    return floors;
}

const std::vector<SoakPart>& SoakFigures()
{
    static const std::vector<SoakPart> floors = Soak();
    return floors;
}

void Window(benchmark::State& state, int first) { ReportSoakWindow(state, SoakFigures(), kFloors, first, kWindow); }

void FirstFloors(benchmark::State& state) { Window(state, 0); }
BENCHMARK(FirstFloors)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

void LastFloors(benchmark::State& state) { Window(state, kFloors - kWindow); }
BENCHMARK(LastFloors)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

} // namespace
