/*
 * Hands a Lua state to the generated tolua opener and returns its result.
 */
#include "script/ScriptBindings.h"

// Generated from ScriptBindings.pkg.
int tolua_ScriptBindings_open(lua_State* lua);

int OpenScriptBindings(lua_State* lua) { return tolua_ScriptBindings_open(lua); }

void CaptureVisual(int) {}
