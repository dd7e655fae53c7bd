// The ring of black smoke some units wear, emitted by the unit's update every
// frame. Reached through a slot until the smoke effect is built: the stand-in
// emits nothing and says so once in the log.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"

class SmokeAroundService {
public:
    virtual ~SmokeAroundService() = default;
    // One frame of smoke on a circle of `radius` around `centre`.
    virtual void EmitSmokeAround(double dt, const D3DXVECTOR3& centre, float radius, float puffSize) = 0;
};

void EmitSmokeAround(double dt, const D3DXVECTOR3& centre, float radius, float puffSize);
// Null goes back to the stand-in.
void SetSmokeAroundService(SmokeAroundService* service);
