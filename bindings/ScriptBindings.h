// The script functions and constants of ScriptBindings.pkg, registered into
// a Lua state.
#pragma once

#include "script/ScriptConstants.h"
#include "script/ScriptInt.h"

struct lua_State;

// Opens the tolua++ runtime and registers, as plain globals, the first 99
// script functions, the 389 constants and the other 105 functions; 1. A Lua
// error inside ends the protected call it runs in.
int OpenScriptBindings(lua_State* lua);
// Makes every new script state open them (SetScriptBindingsOpener).
void InstallScriptBindings();

// The script function CaptureVisual: checks its argument and does nothing.
void CaptureVisual(int number);
