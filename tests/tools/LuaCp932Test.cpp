/*
 * Converts UTF-8 Lua source to CP932 with LuaSourceToCp932 and judges the result by running it in
 * a real Lua state. One test compares the string a converted chunk returns with its CP932 bytes;
 * the other expects the conversion to fail with an error that starts with the line number.
 */
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "tools/scriptconv/LuaCp932.h"

namespace {

// Source text is given in UTF-8 (u8 literals); this file's plain literals
// are CP932, as the game reads them.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The value the converted chunk returns, as Lua reads it.
std::string RunChunk(const std::string& script)
{
    lua_State* lua = luaL_newstate();
    std::string value = "(no string)";
    // The conditions stop at the first failure, so a chunk that does not load, raises an error or
    // returns no string leaves "(no string)" and shows up as a mismatch.
    if (luaL_loadbuffer(lua, script.data(), script.size(), "test") == 0 && lua_pcall(lua, 0, 1, 0) == 0 &&
        lua_isstring(lua, -1))
        value.assign(lua_tostring(lua, -1), lua_objlen(lua, -1));
    // The text from lua_tostring belongs to the state, so it has to be copied into value before
    // this close.
    lua_close(lua);
    return value;
}

TEST(LuaCp932Test, QuotedTextComesBackWholeThroughLua)
{
    struct Case {
        const char* name;
        const char8_t* source;
        std::string value;
    };
    // 表 is 0x95 0x5C in CP932, and 0x5C is the backslash: inside quotes Lua would read that byte
    // as the start of an escape.
    const Case cases[] = {
        {"double quotes", u8"return \"中庭を表示します。\"", "中庭を表示します。"},
        {"single quotes", u8"return 'ソ能表'", "ソ能表"},
        {"escapes kept", u8"return \"表\\n\\\"示\\\\\"", "表\n\"示\\"},
        {"after a comment", u8"-- 表示\nreturn \"表示\" -- 表", "表示"},
        {"after a long comment", u8"--[==[ 表示 ]] ]==] return \"表\"", "表"},
        {"long string without one", u8"return [[中庭]]", "中庭"},
        {"concatenation", u8"return \"表\" .. '示'", "表示"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script;
        std::string error;
        ASSERT_TRUE(LuaSourceToCp932(Utf8(c.source), &script, &error)) << error;
        EXPECT_EQ(RunChunk(script), c.value);
    }
}

TEST(LuaCp932Test, RefusesWhatLuaCouldNotReadBack)
{
    struct Case {
        const char* name;
        const char8_t* source;
        const char* error;
    };
    const Case cases[] = {
        {"a backslash byte in a long string", u8"local a = 1\nreturn [==[表]==]", "line 2: "},
        {"no CP932 form", u8"return \"\U0001F600\"", "line 1: a character with no CP932 form"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script;
        std::string error;
        EXPECT_FALSE(LuaSourceToCp932(Utf8(c.source), &script, &error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

} // namespace
