// Effect textures by name ("bmp\effect\NAME.png"), loaded at the field's
// texture reduction and shared between effects.
#pragma once

#include "platform/d3d9/D3D9Types.h"

class D3DTexture;

// Load flag: always load a texture of its own.
constexpr DWORD kEffectTextureUnshared = 1;

// True with *out holding one reference; false with *out null.
bool LoadEffectTexture(D3DTexture** out, const char* name, DWORD loadFlags, DWORD usage = 0,
                       D3DFORMAT format = D3DFMT_UNKNOWN, D3DPOOL pool = D3DPOOL_MANAGED, DWORD filter = 1,
                       D3DCOLOR colorKey = 0);
