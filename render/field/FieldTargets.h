// The off-screen targets, images, shadow renderer and material effect the
// field scene needs, made to fit the back buffer, the options and what the
// loaded materials ask for.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"

class CFieldMap;
struct SFieldEnv;

// Makes, keeps or releases each target; a creation or load that fails
// clears the feature bit that asked for it.
void PrepareFieldTargets(const SFieldEnv* environment, CFieldMap* map);
// Releases the six textures, the shadow renderer and the material effect.
void ReleaseFieldTargets();
// The smallest power of two from 256 up that is not below the smaller side.
int FieldTargetSize(int width, int height);
