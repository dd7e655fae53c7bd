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

class D3DObject;

// An X-file model by name: with a key, the object already loaded under it
// gets one more reference; else "mesh\obj\NAME" (or "mesh\enemy\NAME" when
// that is missing) is loaded at the field's texture reduction and named
// after the key. True with *out holding one reference; false with *out null.
bool LoadModelByName(D3DObject** out, const char* name, const char* key, DWORD meshOptions);
// Drops one reference; null does nothing.
void ReleaseModel(D3DObject* model);
