#include "engine/system/KeyConfig.h"

#include <cstdio>

#include "engine/system/Registry.h"

ActionBindings g_KeyBindings = kDefaultKeyBindings;
ActionBindings g_PadBindings = kDefaultPadBindings;

namespace {

const char kCustomKey[] = "custom";

PadGuidQuery g_padGuidQuery = nullptr;

// A stored table is 12 little-endian int32 in action order. Anything of
// another length is treated as absent, so a short value never leaves the
// table half old, half new.
bool ReadBindingTable(const char* name, ActionBindings* bindings)
{
    BYTE bytes[kActionCount * 4];
    DWORD read = 0;
    if (!RegReadValue(kCustomKey, name, bytes, sizeof bytes, &read) || read != sizeof bytes)
        return false;
    for (int action = 0; action < kActionCount; ++action) {
        const BYTE* b = bytes + action * 4;
        bindings->codes[action] = static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24));
    }
    bindings->loaded = 1;
    return true;
}

bool IsAction(int action) { return action >= 0 && action < kActionCount; }

} // namespace

int GetKeyBinding(int action)
{
    if (!IsAction(action))
        return 0;
    if (!g_KeyBindings.loaded && !ReadBindingTable("KeyCustom", &g_KeyBindings))
        return kDefaultKeyBindings.codes[action];
    return g_KeyBindings.codes[action];
}

int GetPadBinding(int action)
{
    if (!IsAction(action))
        return -1;
    if (!g_PadBindings.loaded && g_padGuidQuery != nullptr) {
        GUID guid{};
        if (g_padGuidQuery(&guid) && !ReadBindingTable(GuidToText(guid).c_str(), &g_PadBindings))
            return kDefaultPadBindings.codes[action];
        // A pad that cannot tell its GUID keeps the table as it is.
        g_PadBindings.loaded = 1;
    }
    return g_PadBindings.codes[action];
}

std::string GuidToText(const GUID& guid)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                  guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                  guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

void SetPadGuidQuery(PadGuidQuery query) { g_padGuidQuery = query; }
