// The sample's turning model ("mesh\\turning_bar"), shown on the sample's
// menu screen only, across from the walking figure the menu script puts up
// as the story layer "figure": the two are one showcase. A fixed camera and
// one light, the 2D states given back after it.
#pragma once

// Loads the model and plays its first animation; nothing when the data has
// no such model. Needs the device.
void ShowSampleModel();
// True while the story scene shows the sample's menu screen (its figure
// layer is up).
bool IsSampleShowcaseShown();
// Advances the animation by step seconds while the showcase is shown.
void UpdateSampleModel(double step);
// Draws it while the showcase is shown, giving back lighting, depth testing and the texture stage;
// Set2DStates follows for the rest.
void DrawSampleModel();
// Releases it (before the device goes).
void ReleaseSampleModel();
