// The message loop that drives the frame tick.
#pragma once

#include "platform/win32/Types.h"

// Runs until the quit message, which a quit signal also posts; then clears
// "SafetyQuit".
void RunMessageLoop(HACCEL accelerators);

// Called after each frame the loop runs: a benchmark measures the program
// as it plays. Null: none.
using FrameObserver = void (*)();
void SetFrameObserver(FrameObserver observer);
