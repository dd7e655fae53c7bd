// The story's script runner: starts the script manager on demand, runs a
// script at a label for the shell, keeps the game mode in step with script
// calls and returns, and restores the script side of a loaded game.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "platform/win32/Types.h"

class ScriptManager;

// The one manager; null until first needed and after ReleaseScript.
extern ScriptManager* g_ScriptManager;
// The game mode to restore per script call level (used at the back only).
extern std::deque<int> g_ModeStack;
// The cancel label per call level, parallel to g_ModeStack; empty = none.
extern std::deque<std::string> g_CancelLabels;

// Creates the manager when there is none: a fresh Lua state, the story's
// event handler, the script "_global" and its function "reload". True.
bool StartScriptManager();

// Replaces the top frame with the script at the label (null script = the
// current script); 1 on success, 0 on failure. The report flag has no
// effect.
int RunScriptAtLabel(const char* script, const char* label, int report);
// As RunScriptAtLabel, but pushes a frame, so the caller resumes on return.
int RunMenuScriptAtLabel(const char* script, const char* label, int report);

// Whether a loaded save can resume at its script and label: the name is a
// plain file name of the script folder, and the script loads and has the
// label. A manager of its own answers, so the running game's Lua state,
// frames and error count stay as they are; a refusal is logged.
bool CanResumeAt(const char* script, const char* label);

// The manager's event handler: a pushed frame saves the game mode and
// switches to story scenes, a dropped one restores it; a return answers
// whether the restored mode is the story mode.
int OnScriptEvent(ScriptManager* manager, int event, int value, void* userData);

// Restores the variables from a loaded save's "SCR " block (`size` bytes
// readable) and resets the mode stack to one MODE_NONE entry in story mode;
// the position just past the block, or null when the block is damaged.
const BYTE* LoadScriptData(const BYTE* block, size_t size);

// Deletes the manager and empties the variables.
void ReleaseScript();

// The script function _InitVar: starts the manager, empties the variables
// and restores the system flags from the system save; its result.
bool _InitVar(bool unused);
