/*
 * Forwards the turn loop's save and maze-counter calls to SaveStage and the rescue services; the
 * save is called before the count job is started.
 */
#include "dungeon/battle/StageSaves.h"

#include "dungeon/RescueServices.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/StageFunctions.h"

void AutoSaveStage(CBtScene& scene)
{
    SaveStage("_load", 101);
    GetRescueServices().CountMazePlayAsync(scene.countLock, 1);
}

bool MazeRequestFailed() { return GetRescueServices().IsMazeRequestError(); }

void WaitMazeJobs(DWORD milliseconds) { GetRescueServices().WaitMazeCounterThreads(milliseconds); }
