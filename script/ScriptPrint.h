// The scripts' "print", also the Lua panic handler.
#pragma once

struct lua_State;

// Writes every argument through the global "tostring" to the debugger
// output, separated by tabs and ended by a line feed; returns no results.
int ScriptPrint(lua_State* lua);
