#include "script/story/StoryScene.h"

#include "engine/gfx/D3DApplication.h"
#include "script/ScriptManager.h"
#include "script/ScriptRunner.h"
#include "shell/core/NotBuilt.h"

void AdvUpdate(double)
{
    LogNotImplemented("AdvUpdate");
    if (g_ScriptManager != nullptr)
        g_ScriptManager->RunScript();
}
// Until the scene draw is written, its first step: the frame starts from
// opaque black, so nothing drawn in earlier frames smears.
void AdvDraw()
{
    LogNotImplemented("AdvDraw");
    if (IDirect3DDevice9* device = D3D_CurrentDevice())
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
}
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
