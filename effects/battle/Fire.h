// The particles the fire effects are made of: one flame and a quad lying
// flat on the ground.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "render/Easing.h"

class CBillboard;

// One "smoke_00" flame of `size` on `layer` that shoots out sideways, is
// braked and rises faster and faster; the flight keeps its shape for any
// lifetime. A bias pushes it along the vector (null: none). Its clock
// starts at `startClock`; null when it was not added.
CBillboard* SpawnFlame(const D3DXVECTOR3& position, double lifetime, float size, D3DCOLOR color,
                       const D3DXVECTOR3* bias, bool depthTest, double startClock, uint32_t masks, int layer = 2);
// A quad lying flat at the position (facing +y), growing from the start to
// the end size along `ease` and fading in and out; false when not added.
bool SpawnGroundQuad(const char* textureName, double lifetime, const D3DXVECTOR3& position, float startSize,
                     float endSize, D3DCOLOR color, int layer, EaseFunc ease, bool depthTest);
