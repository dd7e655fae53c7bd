// Spawns the heavy hits share: a charge-up, a smoke ring, a growing ring
// billboard, a spark streak and a burst of balls.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3dx9/D3DX9Math.h"

class CBillboard;
namespace efEffect {
class CConcentrate;
class CSmoke;
} // namespace efEffect

// A CConcentrate (duration, period, position, width, length, colour,
// needle mode when non-zero); null when it cannot be made.
efEffect::CConcentrate* SpawnConcentrate(double duration, double period, const D3DXVECTOR3& position, float width,
                                         float length, D3DCOLOR color, int needle);
// A smoke ring out to radius `size`, emitting every 0.012 s and starting
// 0.2 s into its course when `late`, else every 0.016 s from the start.
efEffect::CSmoke* SpawnSmoke(const D3DXVECTOR3& position, float size, D3DCOLOR color, bool late);
// A billboard growing from nothing to `finalSize` (Sqrt2Ease) and fading
// out over the last 30 % of its life; false when it was not added.
bool SpawnGrowingRing(const char* textureName, double lifetime, const D3DXVECTOR3& position, float finalSize,
                      D3DCOLOR color, int layer, uint32_t masks);
// A "spark_ball" streak turned by `rotation` that grows to width x length
// while sliding `slide` lengths outward along its own axis.
CBillboard* SpawnSparkStreak(double lifetime, float length, float width, D3DCOLOR color, float rotation, float slide,
                             const D3DXVECTOR3& position);
// `count` "ball_03" balls of the RGB flying out from the position to about
// 1.5 x reach, fading in and out.
void SpawnBallBurst(const D3DXVECTOR3& position, float reach, D3DCOLOR color, int count);
