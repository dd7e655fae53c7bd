// Until the drawn backgrounds are built the pipe, sphere and landscape forms
// leave the cleared colour.
#include "render/field/FieldBackground.h"

#include "shell/core/NotBuilt.h"

HRESULT DrawPanoramaBackground(D3DCOLOR, const RECT*, D3DTexture*, const SFieldEnv*)
{
    LogNotBuilt("DrawPanoramaBackground");
    return 0;
}

HRESULT DrawSkySphereBackground(D3DTexture*, const SFieldEnv*, const RECT*, D3DCOLOR)
{
    LogNotBuilt("DrawSkySphereBackground");
    return 0;
}

HRESULT DrawGroundBackground(D3DCOLOR, const RECT*, D3DTexture*, const SFieldEnv*)
{
    LogNotBuilt("DrawGroundBackground");
    return 0;
}
