/*
 * Hands the generated registration to the script manager, which then opens the bindings in new
 * script states.
 */
#include "bindings/ScriptBindings.h"

#include "script/ScriptManager.h"

// Generated from ScriptBindings.pkg.
int tolua_ScriptBindings_open(lua_State* lua);

int OpenScriptBindings(lua_State* lua) { return tolua_ScriptBindings_open(lua); }
void InstallScriptBindings() { SetScriptBindingsOpener(OpenScriptBindings); }

void CaptureVisual(int) {}
