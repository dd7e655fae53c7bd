// The saves and maze-counter reports the turn loop starts.
#pragma once

#include "platform/win32/Types.h"

class CBtScene;

// The automatic save of the stage ("_load", slot 101) and a maze-counter
// job under the scene's lock.
void AutoSaveStage(CBtScene& scene);
// A maze-counter report failed while empty-handed play was on.
bool MazeRequestFailed();
// Waits at most that long for running maze-counter jobs.
void WaitMazeJobs(DWORD milliseconds);
