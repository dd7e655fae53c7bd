// The fountain of embers that heavy blows throw up from the ground.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"

// 24 "ball_02" embers starting within `size` of the position, thrown up and
// falling back, fading over their last 30 %.
void SpawnEmberFountain(const D3DXVECTOR3& position, float size);
