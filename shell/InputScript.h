// Scripted input for headless runs: keyboard and mouse events by frame, as a
// small text file, one event a line ('#' starts a comment):
//   FRAME key down|up NAME      NAME: a DIK_ name without the prefix
//                               (RETURN, Z, UP, F1, ...) or a code 0x01..0xFF
//   FRAME move X Y              the pointer to client position X, Y
//   FRAME button down|up left|right|middle
//   FRAME wheel DELTA           120 a notch, positive away from the user
//   FRAME type TEXT             one WM_CHAR per byte of TEXT (no blanks)
//   FRAME command ID            a command of the window's menu bar (WM_COMMAND)
// Frames count from 1; the events of frame F reach the window just before
// the F-th frame runs. Lines come in order of their frames.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/Types.h"

struct ScriptedInput {
    int frame;
    UINT message; // WM_KEYDOWN, WM_MOUSEMOVE, ... with Windows parameters
    WPARAM wParam;
    LPARAM lParam;
};

// The events of the text; false with "line N: what is wrong" in *error at
// the first bad line.
bool ParseInputScript(std::string_view text, std::vector<ScriptedInput>* events, std::string* error);

// Reads and parses a file (a path on disk); false with what went wrong.
bool LoadInputScript(const std::string& path, std::vector<ScriptedInput>* events, std::string* error);
