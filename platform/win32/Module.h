// The running program: its file name and the debugger output.
#pragma once

#include "platform/win32/Types.h"

// The executable's full path as CP932 (hModule is ignored: there is one module).
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

// Debugger output: handed to the installed handler, else written to stderr
// (as UTF-8) when TAMARO_DEBUG_OUTPUT is set.
void OutputDebugStringA(LPCSTR text);

// Tools and tests that read the debugger output install a handler; it gets
// the text as given (CP932), never null. Returns the handler it replaces;
// null goes back to stderr.
using DebugOutputHandler = void (*)(const char* text);
DebugOutputHandler SetDebugOutputHandler(DebugOutputHandler handler);
