// The program's entry: start-up in its fixed order, the message loop, and
// the one shutdown sequence every exit goes through.
#pragma once

#include "platform/win32/Types.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

extern HINSTANCE g_Instance;
extern int g_SystemInfoResult;
