// What the shell uses of the script engine and the story scenes. The script
// engine installs its implementation with SetScriptServices; until it does,
// a stand-in answers with neutral values and logs that it is not built yet.
// Tests install a recording fake.
#pragma once

#include "platform/win32/Types.h"

class ScriptServices {
public:
    virtual ~ScriptServices() = default;

    virtual void ResetAdv() = 0;
    virtual void RestartAdv() = 0;
    virtual void ReleaseScript() = 0;
    virtual void _InitVar(bool clearAll) = 0;
    virtual void LoadVoiceSettings() = 0;
    virtual int RunScriptAtLabel(const char* script, const char* label, int flag) = 0;
    virtual int RunMenuScriptAtLabel(const char* script, const char* label, int flag) = 0;
    virtual bool IsScriptLabelExist(const char* script, const char* label) = 0;
    virtual bool IsScriptStackEmpty() = 0;
    virtual const char* GetScriptName() = 0;
    virtual const char* GetScriptLabel() = 0;
    virtual void AdvUpdate(double step) = 0;
    virtual void AdvDraw() = 0;
    // False when the story scene consumed the message.
    virtual bool AdvWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void CaptureLayer(const char* layerName, const char* spriteName, int priority, float scale) = 0;
    virtual void DumpState() = 0;
    virtual int GetVar(const char* name) = 0;
    virtual void SetVar(const char* name, int value) = 0;
};

// The services in use; never null.
ScriptServices& GetScriptServices();

// Installs an implementation; null goes back to the not-built stand-in.
void SetScriptServices(ScriptServices* services);
