// Names of Direct3D formats and pools for the log and the display settings.
#pragma once

#include "platform/d3d9/D3D9Types.h"

// The format constant's name without "D3DFMT_", and its bits per pixel (0
// for the FourCC formats and VERTEXDATA). "Unknown" and 0 for any other value.
const char* D3D_GetFormatName(D3DFORMAT format, int* bits);

// "DEFAULT", "MANAGED", "SYSTEM", "SCRATCH", else "Unknown".
const char* D3D_GetPoolName(D3DPOOL pool);
