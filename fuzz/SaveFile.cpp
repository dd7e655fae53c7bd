// Feeds bytes as a save file through the whole load: the file read, the "ZF"
// block, the header, the "SCR " block and the party block, with the real
// script engine behind them. A load that fails must leave the running game
// alone.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/files/AssetKinds.h"
#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/system/Log.h"
#include "script/ScriptEngineServices.h"
#include "script/VariableStore.h"
#include "core/SaveFile.h"
#include "core/SaveGame.h"
#include "core/SaveSlots.h"

namespace {

// The story scenes stay out of it: no reset, no script run, and every
// place to resume is there.
class LoadOnlyScript final : public ScriptEngineServices {
public:
    void ResetAdv() override {}
    bool CanResumeAt(const char*, const char*) override { return true; }
    int RunScriptAtLabel(const char*, const char*, int) override { return 1; }
};

LoadOnlyScript g_script;

void SetUpOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    g_LogEnabled = 0;
    char folder[] = "/tmp/fuzz_SaveFile.XXXXXX";
    if (mkdtemp(folder) == nullptr)
        std::abort();
    setenv("XDG_DATA_HOME", folder, 1);
    SetDataPathTable(g_AssetKinds, "SorawataWorks\\Tamaro");
    SetScriptServices(&g_script);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpOnce();
    const std::string path = SaveSlotPath(0);
    if (!WriteDataFile(path.c_str(), data, static_cast<DWORD>(size)))
        std::abort();
    g_ScriptVars.Clear();
    SetVar("Running", 1);
    CopySaveText(g_SaveData.header.title, "running");
    const int result = LoadGameData(kLoadCommandBase, false);
    if (result != kSaveDone && (GetVar("Running") != 1 || std::string(g_SaveData.header.title) != "running"))
        std::abort(); // a refused save changed the running game
    return 0;
}
