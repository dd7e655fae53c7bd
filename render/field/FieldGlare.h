// The glare (bloom) composite: the scene target shrunk into the glare
// target and added back over the scene as halos or rays.
#pragma once

#include "platform/d3d9/D3D9.h"

class D3DTexture;
struct SFieldEnv;

// Opaque grey of that level: 255 at 1 or more, 0 at 0 or less.
D3DCOLOR GlareGrey(float level);
// Composites "SCENE" (and "GLARE" when it exists) into the target over rect.
void ComposeGlare(D3DTexture* target, const SFieldEnv& environment, const RECT& rect);
