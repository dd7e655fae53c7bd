// D3DX 9 as far as the game uses it: maths, picture files and textures,
// effects.
#pragma once

#include "platform/d3dx9/D3DX9Effect.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "platform/d3dx9/D3DX9Tex.h"
