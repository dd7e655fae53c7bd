// Feeds bytes to the "SCR " block reader. A block it accepts must save again
// and read back to the same variables.
#include <cstdint>
#include <cstdlib>

#include "engine/system/Log.h"
#include "script/ScriptData.h"
#include "script/VariableStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_LogEnabled = 0;
    VariableStore store;
    if (!Script::SetData(&store, data, size))
        return 0;

    g_ScriptVars.Swap(store);
    SaveData save;
    SaveVar(&save);
    VariableStore reread;
    if (!Script::SetData(&reread, save.data.data(), save.data.size()) ||
        reread.GetEntries().size() != g_ScriptVars.GetEntries().size())
        std::abort();
    for (const auto& [name, value] : g_ScriptVars.GetEntries())
        if (reread.At(name).bits != value.bits)
            std::abort();
    g_ScriptVars.Clear();
    return 0;
}
