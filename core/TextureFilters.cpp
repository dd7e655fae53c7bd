/*
 * Turns the settings' filter codes into Direct3D 9 sampler states and sets them on a range of
 * stages.
 */
#include "core/TextureFilters.h"

#include <algorithm>

#include "engine/gfx/D3DApplication.h"

namespace {

// Beyond 16 no device filters more finely.
constexpr int kMaxAnisotropyCode = 5;

} // namespace

TextureFilter TextureFilterFor(int code)
{
    if (code <= 0)
        return {D3DTEXF_POINT, 1};
    if (code == 1)
        return {D3DTEXF_LINEAR, 1};
    // Code 2 gives 2 and code 5 gives 16; code 9 is capped to 5 and gives 16 as well.
    return {D3DTEXF_ANISOTROPIC, 1u << (std::min(code, kMaxAnisotropyCode) - 1)};
}

void SetTextureFilters(DWORD first, DWORD last, int minFilter, int magFilter)
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    // Without a device nothing is set or remembered for later.
    if (device == nullptr)
        return;
    const TextureFilter minification = TextureFilterFor(minFilter);
    const TextureFilter magnification = TextureFilterFor(magFilter);
    // A stage has one limit for both filters: codes 1 and 3 give max(1, 4) = 4.
    const DWORD anisotropy = std::max(minification.maxAnisotropy, magnification.maxAnisotropy);
    for (DWORD stage = first; stage <= last; ++stage) {
        device->SetSamplerState(stage, D3DSAMP_MINFILTER, minification.type);
        device->SetSamplerState(stage, D3DSAMP_MAGFILTER, magnification.type);
        device->SetSamplerState(stage, D3DSAMP_MAXANISOTROPY, anisotropy);
    }
}
