/*
 * Puts D3D9 lights on the device and keeps track of the device index each one holds. SetRange
 * fills in the falloff, Enable claims an index through SetFreeDeviceLight or refreshes the one
 * already held, and Disable gives it up, as the destructor does too. No list of taken indices is
 * kept here: the device's own enable flags decide.
 */
#include "render/Lights.h"

#include <cfloat>

#include "engine/gfx/D3DApplication.h"

SLight::SLight() : light{}
{
    light.Type = D3DLIGHT_POINT;
    light.Falloff = 1.0f;
    light.Attenuation0 = FLT_MAX;
    light.Attenuation1 = FLT_MAX;
    light.Attenuation2 = FLT_MAX;
}

SLight::~SLight()
{
    Disable();
}

bool SLight::SetRange(float radius, float attenuationScale)
{
    if (light.Type == D3DLIGHT_DIRECTIONAL)
        return false;
    if (radius == 0.0f) {
        light.Range = 0.0f;
        light.Attenuation0 = light.Attenuation1 = light.Attenuation2 = FLT_MAX;
        return true;
    }
    // Radius 2 gives a range of about 19.74, an Attenuation1 of 6.2831855 / 4 = 1.571 and, at
    // scale 0.5, an Attenuation2 of 0.785.
    light.Range = radius * 9.869605f;
    light.Attenuation0 = 1.0f;
    light.Attenuation1 = 6.2831855f / (radius * radius);
    light.Attenuation2 = light.Attenuation1 * attenuationScale;
    return true;
}

bool SLight::Enable()
{
    DWORD held = static_cast<DWORD>(index);
    const HRESULT result = index < 0 ? SetFreeDeviceLight(&held, &light) : SetDeviceLight(held, &light);
    // A failure drops the index, so the next Enable searches for a free one.
    index = SUCCEEDED(result) ? static_cast<int32_t>(held) : -1;
    return index >= 0;
}

void SLight::Disable()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (index >= 0 && device != nullptr)
        device->LightEnable(index, FALSE);
    index = -1;
}

HRESULT SetDeviceLight(DWORD index, const D3DLIGHT9* light)
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return D3DERR_INVALIDCALL;
    if (light == nullptr)
        return device->LightEnable(index, FALSE);
    const HRESULT result = device->SetLight(index, light);
    if (FAILED(result))
        return result;
    return device->LightEnable(index, TRUE);
}

HRESULT SetFreeDeviceLight(DWORD* index, const D3DLIGHT9* light)
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return D3DERR_INVALIDCALL;
    for (DWORD candidate = 1; candidate < g_D3DApplication->m_caps.MaxActiveLights; ++candidate) {
        BOOL enabled = FALSE;
        const HRESULT read = device->GetLightEnable(candidate, &enabled);
        // GetLightEnable fails with this code on an index never set, which counts as free.
        if (read == D3DERR_INVALIDCALL || (SUCCEEDED(read) && !enabled)) {
            *index = candidate;
            return SetDeviceLight(candidate, light);
        }
    }
    return D3DERR_INVALIDCALL;
}
