// The field scene of one frame: the reflection and underwater passes into
// their targets, the main pass over the environment's background, and the
// glare composite; and the per-frame update of every listed model.
#pragma once

#include "platform/d3d9/D3D9.h"

class CFieldMap;
class D3DTexture;
struct SFieldEnv;

// target null draws into the back buffer; environment null skips the target
// set-up (and draws with a default environment); rect null is the whole
// target; map null is the first listed map. Returns 0.
int DrawFieldScene(D3DTexture* target, const SFieldEnv* environment, const RECT* rect, CFieldMap* map);
// Advances and updates every listed model, with the first map as the
// context when owner is null, then refreshes the layer table.
void UpdateAllModels(double dt, void* owner);
