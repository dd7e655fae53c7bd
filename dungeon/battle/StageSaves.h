// The saves and maze-counter reports the turn loop starts. The suspend save
// and the maze counter live above the dungeon (the stage's script functions
// and the shell), which install them here at start-up; until then nothing
// is saved or reported.
#pragma once

#include "platform/win32/Sync.h"
#include "platform/win32/Types.h"

class CBtScene;

struct StageSaveHooks {
    void (*saveStage)(const char* label, int slot) = nullptr;
    void (*countMazePlayAsync)(CRITICAL_SECTION* section, int send) = nullptr;
    int (*waitMazeJobs)(DWORD milliseconds) = nullptr;
    bool (*requestFailed)() = nullptr;
};

void SetStageSaveHooks(const StageSaveHooks& hooks);

// The automatic save of the stage ("_load", slot 101) and a maze-counter
// job under the scene's lock.
void AutoSaveStage(CBtScene& scene);
// A maze-counter report failed while empty-handed play was on.
bool MazeRequestFailed();
// Waits at most that long for running maze-counter jobs.
void WaitMazeJobs(DWORD milliseconds);
