/*
 * Turns a failed Lua call into one log line and a raised ScriptErrorCount. ReportScriptError takes
 * the message from the top of the Lua stack and lets ScriptErrorKind put the status code into
 * words.
 */
#include "script/ScriptError.h"

#include <cstdio>

#include <lua.hpp>

#include "engine/system/Log.h"

int ScriptErrorCount = 0;

const char* ScriptErrorKind(int status)
{
    switch (status) {
    case LUA_ERRRUN:
        return "SCRIPT RUNTIME ERROR";
    case LUA_ERRSYNTAX:
        return "SCRIPT SYNTAX ERROR";
    case LUA_ERRMEM:
        return "SCRIPT MEMORY ERROR";
    case LUA_ERRFILE:
        return "SCRIPT FILE ERROR";
    default:
        return "";
    }
}

void ReportScriptError(lua_State* lua, int status, const char* context)
{
    // Null when the error value is neither a string nor a number, hence the fallback to an empty
    // text below. The value stays on the stack; nothing here pops it.
    const char* message = lua_tostring(lua, -1);
    // A longer message is cut here; the log line has its own limit too.
    char error[1000];
    std::snprintf(error, sizeof error, "%s : %s", ScriptErrorKind(status), message != nullptr ? message : "");
    LogPrintf("%s : %s : %s", kScriptModule, context, error);
    ++ScriptErrorCount;
}
