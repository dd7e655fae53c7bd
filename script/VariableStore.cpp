/*
 * Holds the shared variables and the plain functions that work on them. Those functions all go
 * through At, so even reading an unknown name adds it to the store with the value 0.
 */
#include "script/VariableStore.h"

#include <cstring>

VariableStore g_ScriptVars;

double ScriptVarValue::Double() const
{
    double value;
    // Copies the bits without converting: after SetInt(1) on a new variable this gives a tiny
    // fraction, not 1.0.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void ScriptVarValue::SetDouble(double value) { std::memcpy(&bits, &value, sizeof bits); }

ScriptVarValue& VariableStore::At(std::string_view name)
{
    auto entry = m_entries.find(name);
    if (entry == m_entries.end())
        entry = m_entries.emplace(std::string(name), ScriptVarValue{}).first;
    // Map nodes do not move, so the reference stays valid while other variables are added, until
    // Clear.
    return entry->second;
}

bool VariableStore::Insert(std::string_view name, ScriptVarValue value)
{
    return m_entries.emplace(std::string(name), value).second;
}

namespace {

std::string_view NameOf(const char* name) { return name != nullptr ? name : ""; }

} // namespace

int GetVar(const char* name) { return g_ScriptVars.At(NameOf(name)).Int(); }
double GetVarF(const char* name) { return g_ScriptVars.At(NameOf(name)).Double(); }
void SetVar(const char* name, int value) { g_ScriptVars.At(NameOf(name)).SetInt(value); }
void SetVarF(const char* name, double value) { g_ScriptVars.At(NameOf(name)).SetDouble(value); }

void Script::SetVarRaw(const char* name, int32_t low, int32_t high) { g_ScriptVars.At(NameOf(name)).SetRaw(low, high); }
