/*
 * Carries typed values between C++ and the Lua stack. PushScriptValues puts a call's arguments on
 * the stack and CollectScriptValues copies its results off it. Neither reserves stack space or
 * pops anything, so the caller makes room first and restores the stack height afterwards.
 */
#include "script/ScriptValue.h"

#include <lua.hpp>

void ScriptValue::Push(lua_State* lua) const
{
    switch (type) {
    case kBoolean:
        lua_pushboolean(lua, value != 0.0);
        break;
    case kNumber:
        lua_pushnumber(lua, value);
        break;
    case kString:
        // Pushed with its length, so a text containing null bytes arrives whole.
        lua_pushlstring(lua, text.data(), text.size());
        break;
    default:
        lua_pushnil(lua);
        break;
    }
}

int PushScriptValues(lua_State* lua, const ScriptValueList& values)
{
    for (const ScriptValue& value : values)
        value.Push(lua);
    return static_cast<int>(values.size());
}

void CollectScriptValues(lua_State* lua, int count, ScriptValueList* values)
{
    // The count must not be negative, and at least that many values must be on the stack; 0
    // empties the list.
    values->resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Counts from the top: with 3 values, slots 0, 1 and 2 read indices -3, -2 and -1.
        const int index = -count + i;
        ScriptValue& value = (*values)[static_cast<size_t>(i)];
        switch (lua_type(lua, index)) {
        case LUA_TBOOLEAN:
            value = ScriptValue::Boolean(lua_toboolean(lua, index) != 0);
            break;
        case LUA_TNUMBER:
            value = ScriptValue::Number(lua_tonumber(lua, index));
            break;
        case LUA_TSTRING: {
            size_t length = 0;
            // Reached only for real strings, as lua_tolstring would turn a number into a string in
            // place. The text belongs to Lua, so it is copied while the value is still on the
            // stack.
            const char* text = lua_tolstring(lua, index, &length);
            value.type = ScriptValue::kString;
            value.value = 0.0;
            value.text.assign(text, length);
            break;
        }
        default:
            value = ScriptValue::Nil();
            break;
        }
    }
}
