#include "dungeon/battle/StageSaves.h"

#include "dungeon/stage/BtScene.h"

namespace {

StageSaveHooks g_Hooks;

} // namespace

void SetStageSaveHooks(const StageSaveHooks& hooks) { g_Hooks = hooks; }

void AutoSaveStage(CBtScene& scene)
{
    if (g_Hooks.saveStage != nullptr)
        g_Hooks.saveStage("_load", 101);
    if (g_Hooks.countMazePlayAsync != nullptr)
        g_Hooks.countMazePlayAsync(&scene.countLock, 1);
}

bool MazeRequestFailed() { return g_Hooks.requestFailed != nullptr && g_Hooks.requestFailed(); }

void WaitMazeJobs(DWORD milliseconds)
{
    if (g_Hooks.waitMazeJobs != nullptr)
        g_Hooks.waitMazeJobs(milliseconds);
}
