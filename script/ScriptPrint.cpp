#include "script/ScriptPrint.h"

#include <lua.hpp>

#include "platform/win32/Module.h"

// A Lua error inside tostring leaves this function by longjmp, so it holds
// nothing that needs destroying.
int ScriptPrint(lua_State* lua)
{
    const int count = lua_gettop(lua);
    lua_getglobal(lua, "tostring");
    for (int i = 1; i <= count; ++i) {
        lua_pushvalue(lua, -1);
        lua_pushvalue(lua, i);
        lua_call(lua, 1, 1);
        const char* text = lua_type(lua, -1) == LUA_TSTRING ? lua_tostring(lua, -1) : "";
        if (i > 1)
            OutputDebugStringA("\t");
        OutputDebugStringA(text);
        lua_pop(lua, 1);
    }
    OutputDebugStringA("\n");
    return 0;
}
