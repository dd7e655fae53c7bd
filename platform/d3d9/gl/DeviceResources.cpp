// Creating the device's resources.
#include "platform/d3d9/gl/Buffers.h"
#include "platform/d3d9/gl/Device.h"
#include "platform/d3d9/gl/Surface.h"
#include "platform/d3d9/gl/Texture.h"
#include "platform/d3d9/gl/VertexDeclaration.h"

namespace platform::d3d9 {
namespace {

// Direct3D leaves the out pointer null on failure.
template <class Out, class Made>
HRESULT Hand(HRESULT result, Made* made, Out** out)
{
    *out = SUCCEEDED(result) ? made : nullptr;
    // The result goes back unchanged, so a Create method can end with one Hand call that both
    // fills the out pointer and reports the outcome.
    return result;
}

} // namespace

// Texture::Create does the validation and the building; this method adds only the null check and
// the first fill. The two trailing HANDLE parameters of the Direct3D signature family are unnamed
// because no shared handles are used.
HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE*)
{
    // Hand writes through this pointer on success and on failure alike, so a null one has to be
    // refused before anything is made.
    if (texture == nullptr)
        return D3DERR_INVALIDCALL;
    Texture* made = nullptr;
    const HRESULT result = Texture::Create(*this, width, height, levels, usage, format, pool, &made);
    // The success test comes first because made is still null after a failure, and the later
    // conditions dereference it.
    if (SUCCEEDED(result) && (usage & D3DUSAGE_RENDERTARGET) != 0 && !made->Info().alpha) {
        // A target without alpha reads opaque when blending with its alpha.
        for (UINT level = 0; level < made->GetLevelCount(); ++level) {
            // The loop asks the texture for its level count rather than using the levels argument,
            // which in Direct3D may be 0 to request a full mip chain.
            Surface& surface = made->Level(level);
            // Each level is filled by its own size: a 256x128 texture gets 256x128 at level 0,
            // then 128x64 at level 1. The colour is ARGB, so 0xFF000000 is black with full alpha.
            FillSurface(surface, {0, 0, static_cast<LONG>(surface.Width()), static_cast<LONG>(surface.Height())},
                        0xFF000000);
        }
    }
    return Hand(result, made, texture);
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                                   HANDLE*)
{
    if (buffer == nullptr)
        return D3DERR_INVALIDCALL;
    VertexBuffer* made = nullptr;
    const HRESULT result = VertexBuffer::Create(*this, length, usage, fvf, pool, &made);
    return Hand(result, made, buffer);
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE*)
{
    if (buffer == nullptr)
        return D3DERR_INVALIDCALL;
    IndexBuffer* made = nullptr;
    const HRESULT result = IndexBuffer::Create(*this, length, usage, format, pool, &made);
    return Hand(result, made, buffer);
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample, DWORD,
                                   BOOL lockable, IDirect3DSurface9** surface, HANDLE*)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    // Multisampled targets are refused here before a surface is made. The template arguments are
    // spelled out because a bare nullptr gives the compiler no type to deduce Made from.
    if (multiSample != D3DMULTISAMPLE_NONE)
        return Hand<IDirect3DSurface9, Surface>(D3DERR_NOTAVAILABLE, nullptr, surface);
    Surface* made = nullptr;
    const HRESULT result = Surface::CreateRenderTarget(*this, width, height, format, lockable != FALSE, &made);
    // Unlike CreateTexture, this fills the target whatever its format, so one with alpha also
    // starts as opaque black.
    if (SUCCEEDED(result))
        FillSurface(*made, {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)}, 0xFF000000);
    return Hand(result, made, surface);
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                          DWORD, BOOL, IDirect3DSurface9** surface, HANDLE*)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    // As with render targets, a multisample request ends with a null out pointer and
    // D3DERR_NOTAVAILABLE. The quality, discard and shared handle arguments are ignored.
    if (multiSample != D3DMULTISAMPLE_NONE)
        return Hand<IDirect3DSurface9, Surface>(D3DERR_NOTAVAILABLE, nullptr, surface);
    Surface* made = nullptr;
    const HRESULT result = Surface::CreateDepthStencil(*this, width, height, format, &made);
    return Hand(result, made, surface);
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE*)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    Surface* made = nullptr;
    const HRESULT result = Surface::CreateOffscreenPlain(*this, width, height, format, pool, &made);
    return Hand(result, made, surface);
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration)
{
    if (declaration == nullptr)
        return D3DERR_INVALIDCALL;
    VertexDeclaration* made = nullptr;
    const HRESULT result = VertexDeclaration::Create(*this, elements, &made);
    return Hand(result, made, declaration);
}

} // namespace platform::d3d9
