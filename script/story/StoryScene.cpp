#include "script/story/StoryScene.h"

#include "script/ScriptManager.h"
#include "script/ScriptRunner.h"
#include "shell/core/NotBuilt.h"

void AdvUpdate(double)
{
    LogNotImplemented("AdvUpdate");
    if (g_ScriptManager != nullptr)
        g_ScriptManager->RunScript();
}
void AdvDraw() { LogNotImplemented("AdvDraw"); }
void ResetAdv() { LogNotImplemented("ResetAdv"); }
bool RestartAdv()
{
    LogNotImplemented("RestartAdv");
    return false;
}
bool AdvWindowHook(HWND, UINT, WPARAM, LPARAM)
{
    LogNotImplemented("AdvWindowHook");
    return true;
}

void CaptureLayer(const char*, const char*, int, float) { LogNotImplemented("CaptureLayer"); }
void ReleaseLayers(const char*) { LogNotImplemented("ReleaseLayers"); }
void RemoveFace() { LogNotImplemented("RemoveFace"); }

void LoadVoiceSettings() { LogNotImplemented("LoadVoiceSettings"); }

void ToggleSkipMode() { LogNotImplemented("ToggleSkipMode"); }
void ToggleAutoMode() { LogNotImplemented("ToggleAutoMode"); }
void StopSkipMode() { LogNotImplemented("StopSkipMode"); }
void OpenBacklog() { LogNotImplemented("OpenBacklog"); }
bool CanToggleSkipMode() { return false; }
bool CanToggleAutoMode() { return false; }
bool CanOpenBacklog() { return false; }

void _SetSystemFlag(int, bool) { LogNotImplemented("_SetSystemFlag"); }

void DumpState() { LogNotImplemented("DumpState"); }
