/*
 * Carries calls made through the ScriptServices interface to the script engine's own functions.
 * Most methods pass their arguments and result on unchanged. CheckScriptData and SetData do more:
 * each decodes a saved block into a temporary VariableStore, so a save can be examined without
 * disturbing the variables of the running story.
 */
#include "script/ScriptEngineServices.h"

#include "script/ScriptAccessors.h"
#include "script/ScriptData.h"
#include "script/ScriptRunner.h"
#include "script/VariableStore.h"
#include "script/story/SpeakerVoices.h"
#include "script/story/StoryScene.h"

// The leading :: matters in these forwarding methods: inside the class the bare name finds the
// member itself, which would then call itself without end.
void ScriptEngineServices::ResetAdv() { ::ResetAdv(); }
void ScriptEngineServices::RestartAdv() { ::RestartAdv(); }
void ScriptEngineServices::ReleaseScript() { ::ReleaseScript(); }
void ScriptEngineServices::_InitVar(bool clearAll) { ::_InitVar(clearAll); }
void ScriptEngineServices::LoadVoiceSettings() { ::LoadVoiceSettings(); }
void ScriptEngineServices::SaveSampleVoices() { ::SaveSampleVoices(); }

int ScriptEngineServices::RunScriptAtLabel(const char* script, const char* label, int flag)
{
    return ::RunScriptAtLabel(script, label, flag);
}

int ScriptEngineServices::RunMenuScriptAtLabel(const char* script, const char* label, int flag)
{
    return ::RunMenuScriptAtLabel(script, label, flag);
}

bool ScriptEngineServices::IsScriptLabelExist(const char* script, const char* label)
{
    // A null script asks about the script of the top frame. A script that is not on the stack is
    // loaded to get the answer, but with an empty stack the answer is false without any loading.
    return ::IsScriptLabelExist(script, label);
}

bool ScriptEngineServices::CanResumeAt(const char* script, const char* label)
{
    return ::CanResumeAt(script, label);
}

bool ScriptEngineServices::IsScriptStackEmpty() { return ::IsScriptStackEmpty(); }
const char* ScriptEngineServices::GetScriptName() { return ::GetScriptName(); }
const char* ScriptEngineServices::GetScriptLabel() { return ::GetScriptLabel(); }

void ScriptEngineServices::CaptureLayer(const char* layerName, const char* spriteName, int priority, float scale)
{
    ::CaptureLayer(layerName, spriteName, priority, scale);
}

void ScriptEngineServices::DumpState() { ::DumpState(); }
void ScriptEngineServices::ToggleSkipMode() { ::ToggleSkipMode(); }
void ScriptEngineServices::ToggleAutoMode() { ::ToggleAutoMode(); }
void ScriptEngineServices::OpenBacklog() { ::OpenBacklog(); }
bool ScriptEngineServices::CanToggleSkipMode() { return ::CanToggleSkipMode(); }
bool ScriptEngineServices::CanToggleAutoMode() { return ::CanToggleAutoMode(); }
bool ScriptEngineServices::CanOpenBacklog() { return ::CanOpenBacklog(); }
int ScriptEngineServices::GetVar(const char* name) { return ::GetVar(name); }
void ScriptEngineServices::SetVar(const char* name, int value) { ::SetVar(name, value); }
bool ScriptEngineServices::SaveScriptData(SaveData* save) { return ::SaveScriptData(save); }

const BYTE* ScriptEngineServices::LoadScriptData(const BYTE* block, size_t size)
{
    return ::LoadScriptData(block, size);
}

size_t ScriptEngineServices::CheckScriptData(const BYTE* block, size_t size)
{
    // The decoded variables are thrown away; only the verdict and the length count. Decoding
    // everything also catches an entry cut short behind a valid header.
    VariableStore variables;
    size_t blockSize = 0;
    // 0 can stand for a refused block because an accepted one is at least as long as its 12-byte
    // header.
    return Script::SetData(&variables, block, size, &blockSize) ? blockSize : 0;
}

bool ScriptEngineServices::SetData(ScriptVariableCopy* store, const BYTE* block, size_t size)
{
    VariableStore variables;
    // Returning before the clear leaves the caller's copy untouched when the block is refused.
    if (!Script::SetData(&variables, block, size))
        return false;
    store->clear();
    // Values are copied as their raw 64 bits, with the half stored first in the block in the lower
    // 32, so no type has to be interpreted here.
    for (const auto& [name, value] : variables.GetEntries())
        store->emplace(name, value.bits);
    return true;
}

void ScriptEngineServices::SetVarRaw(const char* name, int32_t low, int32_t high)
{
    // This one lives in the Script namespace, and the halves keep the low, high order of the
    // parameters.
    Script::SetVarRaw(name, low, high);
}
