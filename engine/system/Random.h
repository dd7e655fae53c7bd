// The program-wide xorshift128 generator and the helpers that draw from it.
// Game rules use only these, so a run replays from the same state on every
// machine and library version.
#pragma once

#include <cstdint>

#include "platform/d3dx9/D3DX9Math.h"

class CRandom {
public:
    // One xorshift128 step; returns the new w.
    uint32_t Next();
    // One step; w >> 1 (0 .. 2^31 - 1).
    int32_t NextInt();
    // Two steps; an integer in 0 .. 2^53 - 1.
    double NextDouble();

    uint32_t x, y, z, w;
};

// x, y and z fixed; w is the seed, 0 until start-up seeds the run.
extern CRandom g_Random;

// Starts the generator over from the fixed x, y, z and w = seed.
void SeedRandom(uint32_t seed);

// Each helper draws one step unless noted; the range helpers return their
// only possible value without a step when the range is a single value.
uint32_t Random(uint32_t n);                    // 0 .. n - 1
uint32_t RandomBetween(uint32_t a, uint32_t b); // lower end .. upper end - 1, either order
int32_t RandomIntBetween(int32_t a, int32_t b); // lower end .. upper end - 1, either order
int32_t RandomIntSigned(int32_t a);             // 0 .. a - 1 towards a's sign
int RandomIntBelow(int n);                      // 0 .. |n| - 1 (script-side)
int32_t RandomRange(int32_t a, int32_t b);      // lower end .. upper end, both included, either order
double RandomDouble(double a, double b);        // a .. b, both ends reachable; two steps
float RandomUnitFloat();                        // 0 .. 1 inclusive
float RandomFloatUpTo(float x);                 // 0 .. x inclusive
float RandomFloatBetween(float a, float b);     // a .. b inclusive
float RandomFloatBelow(float x);                // 0 .. x, never x itself
float RandomFloatHalfOpen(float a, float b);    // a .. b, never b itself

// No draw: (cos a cos b, sin b, sin a cos b) and (cos t, 0, sin t); y is up.
D3DXVECTOR3 VectorFromAngles(float a, float b);
D3DXVECTOR3 VectorFromAngleXZ(float t);

// Directions from two full-turn angles (not uniform over the sphere); the
// lengths are uniform in radius, not in volume or area.
D3DXVECTOR3 RandomDirection();                     // elevation drawn first, then heading
D3DXVECTOR3 RandomInSphere(float r);               // length first, then direction
D3DXVECTOR3 RandomInShell(float r1, float r2);     // length first, then direction
D3DXVECTOR3 RandomDirectionXZ();                   // one angle
D3DXVECTOR3 RandomInDisc(float r);                 // angle first, then length
D3DXVECTOR3 RandomInRing(float r1, float r2);      // angle first, then length
