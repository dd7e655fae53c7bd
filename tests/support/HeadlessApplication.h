// The program's Direct3D wrapper (g_D3DApplication) on a headless device, for
// engine code that draws through it.
#pragma once

#include "platform/win32/Types.h"

// True when the wrapper and its device were made.
bool CreateHeadlessApplication(UINT width, UINT height);
void DeleteHeadlessApplication();
