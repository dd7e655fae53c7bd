/*
 * Reads render states with 0 as the fallback. The float version copies the bits, because a numeric
 * cast would turn 0x3F800000 into 1065353216 instead of 1.0.
 */
#include "render/RenderStateRead.h"

#include <cstring>

DWORD GetRenderStateValue(IDirect3DDevice9* device, D3DRENDERSTATETYPE state)
{
    DWORD value = 0;
    return SUCCEEDED(device->GetRenderState(state, &value)) ? value : 0;
}

float GetRenderStateFloat(IDirect3DDevice9* device, D3DRENDERSTATETYPE state)
{
    const DWORD bits = GetRenderStateValue(device, state);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
