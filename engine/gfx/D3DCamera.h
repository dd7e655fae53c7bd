// The camera of the program's device: left-handed look-at and perspective
// matrices set on the device, with the values and matrices kept in the
// wrapper for the parts that read them back.
#pragma once

#include "platform/d3d9/D3D9.h"

// Keeps eye, target and up, and sets the view matrix built from them.
// E_FAIL without a wrapper or device.
HRESULT D3D_SetLookAt(const D3DVECTOR* eye, const D3DVECTOR* target, const D3DVECTOR* up);
// Keeps the four values (field of view in radians) and sets the projection
// matrix built from them. E_FAIL without a wrapper or device.
HRESULT D3D_SetPerspective(float fieldOfView, float aspect, float nearZ, float farZ);
