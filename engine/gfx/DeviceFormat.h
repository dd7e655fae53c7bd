// The format a texture or surface is made in when the device lacks the one
// asked for.
#pragma once

#include "platform/d3d9/D3D9Types.h"

// Checks the format against the device's back-buffer format and, while it
// is refused, falls back: A8R8G8B8 -> A4R4G4B4, X8R8G8B8 -> R5G6B5, any
// other -> X8R8G8B8; R5G6B5 refused ends with the check's error. On success
// *format holds the format to use.
HRESULT ChooseDeviceFormat(D3DRESOURCETYPE type, D3DFORMAT* format);
