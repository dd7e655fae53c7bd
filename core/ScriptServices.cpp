// The stand-in used until the script engine installs its services.
#include "core/ScriptServices.h"

#include "engine/system/ServiceSlot.h"
#include "core/NotBuilt.h"

namespace {

// Most actions log their name and do nothing else, while yes/no questions and reads get a neutral
// answer without a log line. SaveSampleVoices is silent too.
class NotBuiltScript final : public ScriptServices {
public:
    void ResetAdv() override { LogNotBuilt("ResetAdv"); }
    void RestartAdv() override { LogNotBuilt("RestartAdv"); }
    void ReleaseScript() override { LogNotBuilt("ReleaseScript"); }
    void _InitVar(bool) override { LogNotBuilt("_InitVar"); }
    void LoadVoiceSettings() override { LogNotBuilt("LoadVoiceSettings"); }
    void SaveSampleVoices() override {}
    int RunScriptAtLabel(const char*, const char*, int) override
    {
        LogNotBuilt("RunScriptAtLabel");
        return 0;
    }
    int RunMenuScriptAtLabel(const char*, const char*, int) override
    {
        LogNotBuilt("RunMenuScriptAtLabel");
        return 0;
    }
    bool IsScriptLabelExist(const char*, const char*) override { return false; }
    // Refuses every resume point, which the interface has callers ask about before they change the
    // running game.
    bool CanResumeAt(const char*, const char*) override { return false; }
    // With no engine there is no script on the stack, which agrees with the null name and label
    // below.
    bool IsScriptStackEmpty() override { return true; }
    // Null rather than an empty text, so a caller has to test it before using it as a string.
    const char* GetScriptName() override { return nullptr; }
    const char* GetScriptLabel() override { return nullptr; }
    void CaptureLayer(const char*, const char*, int, float) override { LogNotBuilt("CaptureLayer"); }
    void DumpState() override { LogNotBuilt("DumpState"); }
    void ToggleSkipMode() override { LogNotBuilt("ToggleSkipMode"); }
    void ToggleAutoMode() override { LogNotBuilt("ToggleAutoMode"); }
    void OpenBacklog() override { LogNotBuilt("OpenBacklog"); }
    bool CanToggleSkipMode() override { return false; }
    bool CanToggleAutoMode() override { return false; }
    bool CanOpenBacklog() override { return false; }
    int GetVar(const char*) override { return 0; }
    void SetVar(const char*, int) override { LogNotBuilt("SetVar"); }
    bool SaveScriptData(SaveData*) override
    {
        // False tells the caller that no "SCR " block was appended; the save is not touched.
        LogNotBuilt("SaveScriptData");
        return false;
    }
    const BYTE* LoadScriptData(const BYTE*, size_t) override
    {
        // Null is the interface's answer for a damaged block, so to the caller no block can be
        // restored here.
        LogNotBuilt("LoadScriptData");
        return nullptr;
    }
    size_t CheckScriptData(const BYTE*, size_t) override
    {
        // A length of 0 likewise means damaged, whatever the bytes hold.
        LogNotBuilt("CheckScriptData");
        return 0;
    }
    bool SetData(ScriptVariableCopy*, const BYTE*, size_t) override
    {
        // The copy stays as it was; LoadSystemData takes the false as a reason to stop before it
        // sets a variable.
        LogNotBuilt("Script::SetData");
        return false;
    }
    void SetVarRaw(const char*, int32_t, int32_t) override { LogNotBuilt("Script::SetVarRaw"); }
};

// Internal to this file, so other code reaches the slot only through the two functions below.
ServiceSlot<ScriptServices, NotBuiltScript> g_script;

} // namespace

ScriptServices& GetScriptServices() { return g_script.Get(); }
void SetScriptServices(ScriptServices* services) { g_script.Set(services); }
