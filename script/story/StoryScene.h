// What the frame tick, the main window, the shell's services and the script
// runner call of the story scene (mode 1).
#pragma once

#include "platform/win32/Types.h"
#include "script/story/Backlog.h"
#include "script/story/SkipAuto.h"

// One frame in story mode: input, waits, then the script when nothing waits.
void AdvUpdate(double step);
// The whole story screen into the back buffer.
void AdvDraw();
// Empties the story system and leaves mode 10.
void ResetAdv();
// ResetAdv, then script "start" at label "restart"; false when it cannot start.
bool RestartAdv();
// False when the story scene consumed the message.
bool AdvWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Releases the message window's planes, font and widgets; the next frame in
// mode 1 sets it up again.
void ReleaseMessageWindow();

// The parts below are not written yet: each stand-in logs "not implemented:
// NAME" once (unless it runs every frame) and gives a neutral value.

// Picture layers and faces
void CaptureLayer(const char* layerName, const char* spriteName, int priority, float scale);
// Null releases every layer.
void ReleaseLayers(const char* pattern);
void UpdateLayers(double step);
void DrawLayers();
void RemoveFace();
// For _wait: 1 when the named layer or sprite has no pending steps, 2 when
// it has, 0 when neither exists.
int LayerStepState(const char* name);
bool IsFaceShown();
void DrawFace();

// Selections and links: whether a link list is shown.
bool IsLinkListShown();

// Speaker voices
void LoadVoiceSettings();

// Writes the story scene's state to the log (the shell's debug key).
void DumpState();
