// The game's log on standard error, in UTF-8, line by line as it is written:
// a tool that runs the game's loaders shows what they report, and its tests
// check that as they check a run of the program.
#pragma once

#include <cstdio>

#include "platform/os/TextEncoding.h"
#include "platform/win32/Module.h"

inline void PrintLog(const char* text) { std::fputs(platform::Cp932ToUtf8(text).c_str(), stderr); }

inline void PrintLogOnStandardError() { SetDebugOutputHandler(PrintLog); }
