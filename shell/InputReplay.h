// Scripted input played into a headless run, frame by frame, the way the
// window backend delivers real input: to the DirectInput feed and to the
// main window's message queue.
#pragma once

#include <vector>

#include "shell/InputScript.h"

void SetScriptedInput(std::vector<ScriptedInput> events);

// Delivers the events of the frame about to run (counted from 1) that were
// not delivered yet; true when there were any.
bool DeliverScriptedInput(int frame, HWND window);
