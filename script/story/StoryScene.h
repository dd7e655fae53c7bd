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

// The scene without the message window: background, layers, curtain.
void DrawStoryScene();

// Picture layers (script/story/layers/) and the face.
// The screen (null source) or a picture layer's texture, stretched by the
// factor, as layer `layerName` (null: "BG"), centred on the game area.
HRESULT CaptureLayer(const char* layerName, const char* sourceLayer, int priority, float factor);
// Removes the layers of that name (case aside); "*NAME" every layer but
// NAME; null every layer.
void ReleaseLayers(const char* pattern);
// Sorts the list, runs every layer's steps (removing finished ones) and the
// periodic capture.
void UpdateLayers(double step);
void DrawLayers();
// For _wait: 1 when the named layer or sprite has no pending steps, 2 when
// it has, 0 when neither exists.
int LayerStepState(const char* name);
void RemoveFace();
bool IsFaceShown();
void DrawFace();

// A link choice waits (script/story/Links.cpp).
bool IsLinkListShown();

// Writes the story scene's state to the log (the shell's debug key).
void DumpState();
