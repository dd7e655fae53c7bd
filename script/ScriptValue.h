// A typed value handed to or returned from a script function.
#pragma once

#include <string>
#include <vector>

struct lua_State;

struct ScriptValue {
    // The Lua type number; only these four are made.
    enum Type : int { kNil = 0, kBoolean = 1, kNumber = 3, kString = 4 };

    static ScriptValue Nil() { return {}; }
    static ScriptValue Boolean(bool value) { return {kBoolean, value ? 1.0 : 0.0, {}}; }
    static ScriptValue Number(double value) { return {kNumber, value, {}}; }
    static ScriptValue String(std::string text) { return {kString, 0.0, std::move(text)}; }

    bool IsTrue() const { return type == kBoolean && value != 0.0; }

    // Pushes the value; any tag but boolean, number and string pushes nil.
    void Push(lua_State* lua) const;

    int type = kNil;
    double value = 0.0; // the number, or 1 / 0 for a boolean
    std::string text;
};

using ScriptValueList = std::vector<ScriptValue>;

// Pushes the list in order; returns its length.
int PushScriptValues(lua_State* lua, const ScriptValueList& values);

// Replaces the list with the top `count` stack values, the deepest first.
// Types other than boolean, number and string arrive as nil.
void CollectScriptValues(lua_State* lua, int count, ScriptValueList* values);
