// Plays of maze stages reported to the information server for its ranking.
// A report sends the save's maze identifier ("MazePlayingID") and the play
// counter ("MazeCounter"), then counts the play. Workers only send: the
// script variables are read, the counter stepped and the online settings
// copied on the calling (main) thread, and workers send one at a time under
// the caller's section.
#pragma once

#include <atomic>
#include <memory>

#include "core/InfoServer.h"
#include "platform/win32/Sync.h"
#include "platform/win32/Types.h"

// Set when a report failed while "MazeEmptyHand" was on.
extern std::atomic<bool> g_MazeRequestError;

// The script function.
bool IsRequestError();

// In a maze stage: reports the play, asks "maze/check.html" and counts the
// play, on this thread. A server that excludes the play from the ranking
// has its word shown in a warning box.
void CountMazePlay();
// In a maze stage: counts the play now and, with `send`, reports it on a
// worker that holds `section` while it sends. The worker keeps its share of
// the section until it ends, whoever else lets go of it meanwhile.
void CountMazePlayAsync(std::shared_ptr<CRITICAL_SECTION> section, int send);
// Waits at most `milliseconds` for the workers; the number still running.
int WaitMazeCounterThreads(DWORD milliseconds);

// One request to the page with the query, sent with `access`. A failure is
// logged when `report` is on and marks IsRequestError when `emptyHand` is on.
void PostMazeCounter(const InfoServerAccess& access, const char* page, const char* query, bool report,
                     bool emptyHand);
