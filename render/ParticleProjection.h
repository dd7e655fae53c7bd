// What the screen-space particle builders share: projecting a clip-space
// point as the effect camera sees it, the fog channel, and the layer's
// colour rule.
#pragma once

#include <cstdint>

#include "platform/d3dx9/D3DX9Math.h"
#include "render/ParticleVertices.h"

// Screen x, y, depth and rhw of a clip-space point through the effect
// camera's viewport; false (nothing written) when it lies behind the camera.
bool ProjectToScreen(const D3DXVECTOR4& clip, ParticleScreenVertex* out);

// The specular word of a pre-transformed vertex at distance w: the fog
// visibility in its alpha while the camera's fog is on, else 0.
D3DCOLOR FogSpecular(float w);

// Layer 3 blends additively and so takes premultiplied colours.
D3DCOLOR LayerColor(D3DCOLOR color, int32_t layer);

// The rotation that places a primitive or triangle before its translation:
// a turn of `angle` about `axis`, or with the axis flag a turn of `angle`
// about y followed by the turn of y onto the axis.
D3DXMATRIX AxisRotation(float angle, bool axisFlag, const D3DXVECTOR3& axis);

// The rotation that lays a quad of the plane z = 0 across `axis`, so that
// its face looks along it: a turn of `angle` about the quad's own normal,
// then the turn of that normal onto the axis.
D3DXMATRIX AcrossAxisRotation(float angle, const D3DXVECTOR3& axis);
