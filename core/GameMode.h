// The top-level game modes and the mode table: one row per mode with what the
// frame tick and the main window dispatch on. The subsystem that owns a mode
// installs its row at start-up (the story scenes mode 1, the dungeon mode 4,
// the shell its own); until then a stand-in row logs that it is not built.
#pragma once

#include <functional>

#include "platform/win32/Types.h"

enum GameMode : int {
    MODE_SYSTEMMENU = 0,
    MODE_ADV = 1,
    MODE_TITLE = 2,
    MODE_STAFFROLL = 3,
    MODE_BATTLE = 4,
    MODE_NONE = 10, // after a story reset: nothing updates or draws
};

extern int g_GameMode;

struct GameModeRow {
    std::function<void(double step)> update;
    std::function<void()> draw;
    // Sees the main window's messages while frames run; false when the mode
    // consumed the message.
    std::function<bool(HWND window, UINT message, WPARAM wParam, LPARAM lParam)> windowHook;
};

// Installs a mode's row; a member left empty keeps the stand-in's. Modes
// outside 0..4 have no row.
void InstallGameMode(int mode, GameModeRow row);
// Puts every mode back to its stand-in row.
void ResetGameModes();
// The row of a mode; a mode without one answers a row that does nothing.
const GameModeRow& GameModeRowOf(int mode);
