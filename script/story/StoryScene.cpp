// Stand-ins for the story parts not written yet (layers, faces, voices).
#include "script/story/StoryScene.h"

#include "shell/core/NotBuilt.h"

void CaptureLayer(const char*, const char*, int, float) { LogNotImplemented("CaptureLayer"); }
void ReleaseLayers(const char*) {}
void UpdateLayers(double) {}
void DrawLayers() {}
void RemoveFace() {}
int LayerStepState(const char*) { return 0; }
bool IsFaceShown() { return false; }
void DrawFace() {}

bool IsLinkListShown() { return false; }

void LoadVoiceSettings() { LogNotImplemented("LoadVoiceSettings"); }
