// Reads of the device's render states for code that saves and restores
// them or feeds them to an effect.
#pragma once

#include "platform/d3d9/D3D9.h"

// The state's value; 0 when the device cannot give it.
DWORD GetRenderStateValue(IDirect3DDevice9* device, D3DRENDERSTATETYPE state);
// A float state (fog start and end, point size...) held as the float's
// bits; 0 when the device cannot give it.
float GetRenderStateFloat(IDirect3DDevice9* device, D3DRENDERSTATETYPE state);
