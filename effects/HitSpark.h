// The particle spawns that several effects share: the hit spark with its
// flash, smoke puffs, a flat growing ring, a ground wave and a directed spark.
#pragma once

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3dx9/D3DX9Math.h"

// 20 sparks of colourA thrown up and falling, then the flash.
void SpawnHitSpark(const D3DXVECTOR3& position, float scale, D3DCOLOR colorA, D3DCOLOR colorB);
// Two shines and a ball of colourFrom turning towards colourTo.
void SpawnHitFlash(double lifetime, const D3DXVECTOR3& position, float scale, D3DCOLOR colorTo, D3DCOLOR colorFrom);
void SpawnHitSparkRed(const D3DXVECTOR3& position, float scale);
void SpawnHitSparkBlue(const D3DXVECTOR3& position, float scale);
// Three puffs moving out horizontally a third of a turn apart; they fade in
// from transparent up to the colour's own alpha.
void SpawnSmokePuffs(const D3DXVECTOR3& position, float scale, D3DCOLOR color, const D3DXVECTOR3* velocity,
                     double startAge, int layer, bool depthTest, double lifetimeDivisor);
void SpawnFlatGrowingRing(const char* textureName, double lifetime, const D3DXVECTOR3& position, float endSize,
                          D3DCOLOR color, int layer, uint32_t masks);
void SpawnGroundWave(double lifetime, const D3DXVECTOR3& position, float size, D3DCOLOR colorA, D3DCOLOR colorB,
                     const D3DXVECTOR3* direction);
void SpawnDirectedSpark(double lifetime, float length, float width, D3DCOLOR color, float slide,
                        const D3DXVECTOR3& start, const D3DXVECTOR3& direction);
