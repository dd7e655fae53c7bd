// The camera of the reflection pass, mirrored in the water plane, and the
// sky plane drawn into the reflection.
#pragma once

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/D3DX9Math.h"

class D3DTexture;
struct SFieldEnv;

struct MirroredCamera {
    D3DXVECTOR3 eye, target, up;
    D3DXMATRIX view;
    D3DXMATRIX projection;  // the vertical scale negated
};

// Each point mirrored through its foot on the plane along the unit normal;
// up is (0, 1, 0) turned twice as far as (0, 1, 0) turns onto the normal.
MirroredCamera MirrorFieldCamera(const D3DXPLANE& plane, const D3DXVECTOR3& normal, const D3DXVECTOR3& eye,
                                 const D3DXVECTOR3& target, const D3DXMATRIX& projection);

// The sky image on a plane above the water, scrolled by the model time, in
// the mean of the ambient and light colours; fogged when fog is on.
void DrawSkyPlane(D3DTexture* sky, const SFieldEnv& environment, double modelTime, D3DCOLOR ambient,
                  D3DCOLOR light, bool fog, D3DCOLOR fogColour);
