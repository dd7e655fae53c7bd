// The sample's turning model ("mesh\\turning_bar"), drawn behind the menu
// until the scene renderer draws models: a fixed camera and one light, the
// 2D states given back after it.
#pragma once

// Loads the model and plays its first animation; nothing when the data has
// no such model. Needs the device.
void ShowSampleModel();
// Advances the animation by step seconds.
void UpdateSampleModel(double step);
// Draws it, giving back lighting, depth testing and the texture stage;
// Set2DStates follows for the rest.
void DrawSampleModel();
// Releases it (before the device goes).
void ReleaseSampleModel();
