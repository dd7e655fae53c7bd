// Point lights on free device light indices. Index 0 is the field's own
// directional light and is never handed out.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

struct SLight {
    // A point light that reaches nothing until SetRange.
    SLight();
    ~SLight();
    SLight(const SLight&) = delete;
    SLight& operator=(const SLight&) = delete;

    // False for a directional light. Radius 0 reaches nothing.
    bool SetRange(float radius, float attenuationScale);
    // Sets the light on its index, or on a free one; true while one is held.
    bool Enable();
    void Disable();

    D3DLIGHT9 light;
    int32_t index = -1;
};

// Sets and enables the light on the index; a null light disables it.
HRESULT SetDeviceLight(DWORD index, const D3DLIGHT9* light);

// Finds the first free index from 1 below the device's active-light maximum
// (free: never set, or disabled), writes it to *index and sets the light
// there. D3DERR_INVALIDCALL when none is free.
HRESULT SetFreeDeviceLight(DWORD* index, const D3DLIGHT9* light);
