/*
 * Takes a copy of the device's fog states and works out from it how visible a colour is at a
 * distance. Capture must run first, since CalcFogAlpha uses only the stored mode and parameters
 * and does not ask the device.
 */
#include "render/FogState.h"

#include <cmath>
#include <cstring>

#include "engine/gfx/D3DApplication.h"

namespace {

bool ReadState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, DWORD* value)
{
    return SUCCEEDED(device->GetRenderState(state, value));
}

// Float render states hold the float's bits.
bool ReadFloatState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, float* value)
{
    DWORD bits = 0;
    if (!ReadState(device, state, &bits))
        return false;
    std::memcpy(value, &bits, sizeof(*value));
    return true;
}

} // namespace

bool FogState::Capture()
{
    // Reset first, so that on stays 0 unless every read below succeeds.
    on = 0;
    mode = D3DFOG_NONE;
    IDirect3DDevice9* device = D3D_CurrentDevice();
    DWORD value = 0;
    if (device == nullptr || !ReadState(device, D3DRS_FOGENABLE, &value) || value == 0)
        return false;
    if (!ReadState(device, D3DRS_RANGEFOGENABLE, &value))
        return false;
    // Range fog is worked out per vertex, so its mode is read from the vertex state; otherwise the
    // table state is used.
    modeState = value == 1 ? D3DRS_FOGVERTEXMODE : D3DRS_FOGTABLEMODE;
    if (!ReadState(device, static_cast<D3DRENDERSTATETYPE>(modeState), &value))
        return false;
    mode = static_cast<int32_t>(value);
    if (mode == D3DFOG_EXP || mode == D3DFOG_EXP2) {
        if (!ReadFloatState(device, D3DRS_FOGDENSITY, &densityOrStart))
            return false;
    } else if (mode == D3DFOG_LINEAR) {
        if (!ReadFloatState(device, D3DRS_FOGSTART, &densityOrStart) || !ReadFloatState(device, D3DRS_FOGEND, &end))
            return false;
    }
    if (!ReadState(device, D3DRS_FOGCOLOR, &color))
        return false;
    on = 1;
    return true;
}

D3DCOLOR FogState::CalcFogAlpha(D3DCOLOR colour, float distance) const
{
    constexpr float e = 2.7182819843292236f;
    float visibility = 0.0f;
    switch (mode) {
    case D3DFOG_EXP:
        visibility = 1.0f / std::pow(e, distance * densityOrStart);
        break;
    case D3DFOG_EXP2:
        visibility = 1.0f / std::pow(e, (distance * densityOrStart) * (distance * densityOrStart));
        break;
    case D3DFOG_LINEAR:
        // The shared field holds the start here. Start 10, end 110 and distance 60 give 50 / 100 =
        // 0.5, which becomes alpha 127.
        visibility = (end - distance) / (end - densityOrStart);
        break;
    default:
        return colour;
    }
    // Written so that a NaN (start equal to end) counts as fully fogged.
    visibility = visibility > 1.0f ? 1.0f : (visibility > 0.0f ? visibility : 0.0f);
    // The clamp above keeps the product within 0 to 255, so the alpha fits its byte.
    return (static_cast<DWORD>(visibility * 255.0f) << 24) | (colour & 0xFFFFFF);
}
