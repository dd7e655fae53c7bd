// The user's keyboard and mouse preferences as the game asks for them.
#pragma once

#include "platform/win32/Types.h"

constexpr UINT SPI_GETKEYBOARDSPEED = 0x000A; // 0 (about 2.5 repeats a second) .. 31 (about 30)
constexpr UINT SPI_GETKEYBOARDDELAY = 0x0016; // 0 (250 ms) .. 3 (1 s)

// Writes the value as a UINT to *value; FALSE for other actions. The desktop
// gives no such settings to read here, so the usual defaults are answered:
// delay 1, speed 31.
BOOL SystemParametersInfoA(UINT action, UINT param, LPVOID value, UINT winIni);

constexpr int SM_SWAPBUTTON = 23;

// SM_SWAPBUTTON is 0: the desktop already delivers the primary button as the
// left one. Other metrics answer 0.
int GetSystemMetrics(int index);
