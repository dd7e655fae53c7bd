// What the frame tick, the main window, the shell's services and the script
// runner call of the story scene, which is not written yet. Each stand-in
// logs "not implemented: NAME" once and gives a neutral value (0, false),
// so that a story runs its script frame by frame and nothing else.
#pragma once

#include "platform/win32/Types.h"

// Update and draw: a frame in story mode only runs the script until the
// update is written.
void AdvUpdate(double step);
void AdvDraw();
void ResetAdv();
bool RestartAdv();
// False when the story scene consumed the message.
bool AdvWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Picture layers and faces
void CaptureLayer(const char* layerName, const char* spriteName, int priority, float scale);
// Null releases every layer.
void ReleaseLayers(const char* pattern);
void RemoveFace();

// Speaker voices
void LoadVoiceSettings();

// Skip, auto-advance and backlog
void ToggleSkipMode();
void ToggleAutoMode();
void StopSkipMode();
void OpenBacklog();
bool CanToggleSkipMode();
bool CanToggleAutoMode();
bool CanOpenBacklog();

// The story scene's system flags (also the script function of that name).
void _SetSystemFlag(int flag, bool on);

// Writes the story scene's state to the log.
void DumpState();
