// Lua source written in UTF-8 as the CP932 script the game hands to Lua.
#pragma once

#include <string>
#include <string_view>

// Converts the source to CP932. Lua reads a backslash in a quoted string as
// an escape, and the second byte of many CP932 characters (表, ソ, 能, ...) is
// that backslash: inside quoted strings such a byte is doubled so that Lua
// reads the character back whole. False with the reason (and line) in
// *error for a character with no CP932 form, or such a character inside a
// long bracket string, where Lua knows no escapes.
bool LuaSourceToCp932(std::string_view utf8, std::string* cp932, std::string* error);
