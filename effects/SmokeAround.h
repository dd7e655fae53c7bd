// The ring of black smoke some units wear, emitted by the unit's update every
// frame, and the smoke puff it is made of. The units reach the smoke through
// a slot so their tests can watch the calls; it emits the real smoke unless
// something else is installed.
#pragma once

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3dx9/D3DX9Math.h"

class CBillboard;

class SmokeAroundService {
public:
    virtual ~SmokeAroundService() = default;
    // One frame of smoke on a circle of `radius` around `centre`.
    virtual void EmitSmokeAround(double dt, const D3DXVECTOR3& centre, float radius, float puffSize) = 0;
};

// On a program-wide smoke clock that only this advances: when the step
// before this one crossed a multiple of 0.1 s, ten pairs of black puffs at
// random points of the circle.
void EmitSmokeAround(double dt, const D3DXVECTOR3& centre, float radius, float puffSize);
// Null goes back to the real smoke.
void SetSmokeAroundService(SmokeAroundService* service);
// One "smoke_00" puff that drifts out and rises like a flame, depth tested,
// on `layer`; null when it was not added.
CBillboard* SpawnSmokePuff(const D3DXVECTOR3& position, double lifetime, float size, D3DCOLOR color, int layer);
