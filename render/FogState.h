// A snapshot of the device's fog, and the fog a pre-transformed vertex
// would get at a distance (the device does not fog such vertices itself).
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

struct FogState {
    // Reads the fog states; true when fog is on and every read succeeded.
    bool Capture();
    // The colour with its alpha replaced by the visibility at the distance;
    // unchanged without a fog mode.
    D3DCOLOR CalcFogAlpha(D3DCOLOR color, float distance) const;

    uint8_t on = 0;
    int32_t modeState = D3DRS_FOGTABLEMODE;
    int32_t mode = D3DFOG_NONE;
    float densityOrStart = 0.0f;
    float end = 0.0f;
    D3DCOLOR color = 0;
};
