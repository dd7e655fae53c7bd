// One pass of the field scene over every listed model: the blend codes in
// their fixed order with their blend, depth and stencil states, and the two
// shadow passes slotted into the opaque loop.
#pragma once

#include "platform/d3d9/D3D9.h"

class CFieldMap;

// 1 when complete, 0 when the field draw hook stopped it (any shadow pass
// it had open is closed and the pass flags are as on entry).
int DrawFieldModels(CFieldMap* map);
// The three sampler values on every stage from 0 to lastStage.
void SetFieldFilters(DWORD lastStage, DWORD minification, DWORD magnification, DWORD anisotropy);
