// What the shell uses of the script engine and the story scenes. The script
// engine installs its implementation with SetScriptServices; until it does,
// a stand-in answers with neutral values and logs that it is not built yet.
// Tests install a recording fake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/win32/Types.h"
#include "core/SaveData.h"

// A private copy of the variables of a "SCR " block: name to its 8 value
// bytes (the integer view in the low half). Reading save 100's system flags
// goes through one, so that the live variables stay untouched.
using ScriptVariableCopy = std::map<std::string, uint64_t>;

class ScriptServices {
public:
    virtual ~ScriptServices() = default;

    virtual void ResetAdv() = 0;
    virtual void RestartAdv() = 0;
    virtual void ReleaseScript() = 0;
    virtual void _InitVar(bool clearAll) = 0;
    virtual void LoadVoiceSettings() = 0;
    // Program exit: the speakers' sample voices back into the registry.
    virtual void SaveSampleVoices() = 0;
    virtual int RunScriptAtLabel(const char* script, const char* label, int flag) = 0;
    virtual int RunMenuScriptAtLabel(const char* script, const char* label, int flag) = 0;
    virtual bool IsScriptLabelExist(const char* script, const char* label) = 0;
    // Whether a loaded save can resume at its script name and label, asked
    // before anything of the running game changes; a refusal is logged.
    virtual bool CanResumeAt(const char* script, const char* label) = 0;
    virtual bool IsScriptStackEmpty() = 0;
    virtual const char* GetScriptName() = 0;
    virtual const char* GetScriptLabel() = 0;
    virtual void CaptureLayer(const char* layerName, const char* spriteName, int priority, float scale) = 0;
    virtual void DumpState() = 0;
    // The story player's skip, auto-advance and backlog, from menu commands.
    virtual void ToggleSkipMode() = 0;
    virtual void ToggleAutoMode() = 0;
    virtual void OpenBacklog() = 0;
    virtual bool CanToggleSkipMode() = 0;
    virtual bool CanToggleAutoMode() = 0;
    virtual bool CanOpenBacklog() = 0;
    virtual int GetVar(const char* name) = 0;
    virtual void SetVar(const char* name, int value) = 0;

    // Appends the script variables to the save being built as one "SCR "
    // block; false, with nothing written, while no story runs.
    virtual bool SaveScriptData(SaveData* save) = 0;
    // Restores the script side of a loaded save from its "SCR " block, of
    // which `size` bytes are readable: the position just past the block, or
    // null when the block is damaged (the live variables are then kept).
    virtual const BYTE* LoadScriptData(const BYTE* block, size_t size) = 0;
    // The length of the whole, readable "SCR " block at `block`, or 0 when it
    // is damaged; the live variables are not touched.
    virtual size_t CheckScriptData(const BYTE* block, size_t size) = 0;
    // Reads a "SCR " block into a private copy; false when it is damaged.
    virtual bool SetData(ScriptVariableCopy* store, const BYTE* block, size_t size) = 0;
    // Sets a live variable's 8 bytes from two 32-bit halves.
    virtual void SetVarRaw(const char* name, int32_t low, int32_t high) = 0;
};

// The services in use; never null.
ScriptServices& GetScriptServices();

// Installs an implementation; null goes back to the not-built stand-in.
void SetScriptServices(ScriptServices* services);
