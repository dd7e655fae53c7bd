// The script variables that scripts and engine code share: story flags,
// chapter, music number, battle results. Each is 8 bytes with an int32 view
// on the low half and a double view on all of it; the views are not
// converted into each other.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

struct ScriptVarValue {
    int32_t Int() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
    double Double() const;
    // Writes the low half only; the high half keeps what it held.
    void SetInt(int32_t value) { bits = (bits & 0xFFFFFFFF00000000ull) | static_cast<uint32_t>(value); }
    void SetDouble(double value);
    void SetRaw(int32_t low, int32_t high)
    {
        bits = (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low);
    }

    uint64_t bits = 0; // byte i of the stored value is bits >> (8 * i)
};

// Names are case-sensitive byte strings (Shift-JIS allowed), kept in
// byte-wise order, which is the order a save lists them in.
class VariableStore {
public:
    using Entries = std::map<std::string, ScriptVarValue, std::less<>>;

    // The variable of that name, created with 8 zero bytes when absent.
    ScriptVarValue& At(std::string_view name);
    // Adds a variable unless the name is present; false when it was.
    bool Insert(std::string_view name, ScriptVarValue value);

    const Entries& GetEntries() const { return m_entries; }
    void Clear() { m_entries.clear(); }
    void Swap(VariableStore& other) { m_entries.swap(other.m_entries); }

private:
    Entries m_entries;
};

// The program's one store.
extern VariableStore g_ScriptVars;

// The script functions of the same names, also called by engine code. A null
// name (a script passing nil) stands for the empty name.
int GetVar(const char* name);
double GetVarF(const char* name);
void SetVar(const char* name, int value);
void SetVarF(const char* name, double value);

namespace Script {

// Sets a variable bit for bit (low = bytes 0-3, high = bytes 4-7).
void SetVarRaw(const char* name, int32_t low, int32_t high);

} // namespace Script
