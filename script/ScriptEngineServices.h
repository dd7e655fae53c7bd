// The script engine as the shell reaches it (core/ScriptServices.h).
// The program installs one at start-up; the shell library never links the
// script engine itself.
#pragma once

#include "core/ScriptServices.h"

// The adapter has no fields, so every instance acts on the same script engine and it does not
// matter which one the shell holds. An override that needs more than a plain call does its work in
// locals.
class ScriptEngineServices : public ScriptServices {
public:
    void ResetAdv() override;
    void RestartAdv() override;
    void ReleaseScript() override;
    void _InitVar(bool clearAll) override;
    void LoadVoiceSettings() override;
    void SaveSampleVoices() override;
    int RunScriptAtLabel(const char* script, const char* label, int flag) override;
    int RunMenuScriptAtLabel(const char* script, const char* label, int flag) override;
    bool IsScriptLabelExist(const char* script, const char* label) override;
    bool CanResumeAt(const char* script, const char* label) override;
    bool IsScriptStackEmpty() override;
    // Null without a top frame. Otherwise the text belongs to that frame, so copy it before a
    // script can change the stack; the same goes for the label.
    const char* GetScriptName() override;
    const char* GetScriptLabel() override;
    void CaptureLayer(const char* layerName, const char* spriteName, int priority, float scale) override;
    void DumpState() override;
    void ToggleSkipMode() override;
    void ToggleAutoMode() override;
    void OpenBacklog() override;
    bool CanToggleSkipMode() override;
    bool CanToggleAutoMode() override;
    bool CanOpenBacklog() override;
    int GetVar(const char* name) override;
    void SetVar(const char* name, int value) override;
    // False means nothing was appended, because no story is running.
    bool SaveScriptData(SaveData* save) override;
    const BYTE* LoadScriptData(const BYTE* block, size_t size) override;
    // The block's own length, or 0 when it is refused. Bytes after the block are allowed and not
    // counted.
    size_t CheckScriptData(const BYTE* block, size_t size) override;
    // Replaces all entries of the given copy, not the live variables.
    bool SetData(ScriptVariableCopy* store, const BYTE* block, size_t size) override;
    void SetVarRaw(const char* name, int32_t low, int32_t high) override;
};
