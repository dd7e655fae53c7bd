// What the dungeon asks of the rescue exchange, which lives in the shell
// above it: the shell installs the implementation at start-up. Until then
// the stand-in knows no rescue request, as an offline game does.
#pragma once

#include <memory>

#include "core/RescueRecord.h"
#include "platform/win32/Sync.h"

class RescueServices {
public:
    virtual ~RescueServices() = default;

    // The request with that id; false when there is none or the service
    // cannot be reached.
    virtual bool QueryRescue(int id, RescueRecord* record) = 0;
    // A request left on a floor of a stage (boss 2 on boss floors, else 1);
    // false when there is none.
    virtual bool SearchRescue(int stage, int floor, int boss, RescueRecord* record) = 0;

    // The maze-play counter of maze stages: a report on this thread, one
    // counted now and sent by a worker holding `section` (which shares it,
    // so the section outlives its owner while a worker needs it), and the
    // wait for the workers (the number still running). Offline nothing is
    // counted.
    virtual void CountMazePlay() {}
    virtual void CountMazePlayAsync(std::shared_ptr<CRITICAL_SECTION>, int) {}
    virtual int WaitMazeCounterThreads(DWORD) { return 0; }
    // A report failed; forgets that it did.
    virtual bool IsMazeRequestError() { return false; }
    virtual void ClearMazeRequestError() {}
};

RescueServices& GetRescueServices();
// Null goes back to the stand-in.
void SetRescueServices(RescueServices* services);
