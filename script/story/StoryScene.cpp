// Stand-ins for the story parts not written yet (layers, faces, voices, the
// backlog view).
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

void OpenBacklog() { LogNotImplemented("OpenBacklog"); }
void CloseBacklog() {}
bool IsBacklogOpen() { return false; }
void DrawBacklog() {}

void DumpState() { LogNotImplemented("DumpState"); }
