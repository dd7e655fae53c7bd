// The user's keyboard and mouse preferences as the game asks for them.
#pragma once

#include "platform/win32/Types.h"

constexpr UINT SPI_GETKEYBOARDSPEED = 0x000A; // 0 (about 2.5 repeats a second) .. 31 (about 30)
constexpr UINT SPI_GETKEYBOARDDELAY = 0x0016; // 0 (250 ms) .. 3 (1 s)

// Writes the value as a UINT to *value; FALSE for other actions. The desktop
// gives no such settings to read here, so the usual defaults are answered:
// delay 1, speed 31.
BOOL SystemParametersInfoA(UINT action, UINT param, LPVOID value, UINT winIni);

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CYSMCAPTION = 51;
constexpr int SM_CXMAXIMIZED = 61;
constexpr int SM_CYMAXIMIZED = 62;

// SM_SWAPBUTTON is 0: the desktop already delivers the primary button as the
// left one. SM_CXSCREEN and SM_CYSCREEN give the primary screen's size (1920
// x 1080 until a screen backend tells). A maximised window covers the screen
// with its sizing frame (SM_CXFRAME, SM_CYFRAME: 4 pixels) just outside, so
// SM_CXMAXIMIZED and SM_CYMAXIMIZED are the screen's size plus two frames.
// A tool window's small caption (SM_CYSMCAPTION) is 17 pixels high.
// Other metrics answer 0.
int GetSystemMetrics(int index);

namespace platform {

void SetScreenMetrics(int width, int height);

} // namespace platform
