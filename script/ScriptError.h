// Script errors: one log line each and a count that makes the story stop
// advancing until the next successful call into the Lua state.
#pragma once

struct lua_State;

// Errors of the last call into the Lua state; set to 0 at the start of every
// call (and when a state is created).
extern int ScriptErrorCount;

// The module name that starts every script error line.
constexpr const char kScriptModule[] = ".\\script\\LuaScript";

// Logs "%s : %s : %s" with the module, the context and "<kind> : <message>"
// (the message being the error value on top of the stack, usually with its
// traceback), and raises ScriptErrorCount.
void ReportScriptError(lua_State* lua, int status, const char* context);

// The error kind text of a Lua status code ("" for codes without one).
const char* ScriptErrorKind(int status);
