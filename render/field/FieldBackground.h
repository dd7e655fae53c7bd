// The drawn backgrounds of the field's main pass besides the flat image:
// the panorama of the pipe form, the sky sphere and the landscape ground.
#pragma once

#include "platform/d3d9/D3D9.h"

class D3DTexture;
struct SFieldEnv;

// Each answers 0 when nothing was drawn, else the draw's result.
HRESULT DrawPanoramaBackground(D3DCOLOR colour, const RECT* rect, D3DTexture* texture, const SFieldEnv* environment);
HRESULT DrawSkySphereBackground(D3DTexture* texture, const SFieldEnv* environment, const RECT* rect,
                                D3DCOLOR colour);
HRESULT DrawGroundBackground(D3DCOLOR colour, const RECT* rect, D3DTexture* texture, const SFieldEnv* environment);
