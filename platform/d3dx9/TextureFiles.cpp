// The D3DX texture and surface loaders over decoded ARGB pictures.
#include <algorithm>
#include <utility>

#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/d3dx9/ImageResample.h"
#include "platform/d3dx9/PixelFormats.h"
#include "platform/d3dx9/SurfacePixels.h"

using platform::d3dx9::ArgbImage;

namespace {

// Zero and both D3DX default constants mean that the caller leaves the size open; what replaces it
// is up to the caller of this test.
bool IsDefaultSize(UINT size) { return size == 0 || size == D3DX_DEFAULT || size == D3DX_DEFAULT_NONPOW2; }

// The format a texture is made in when the picture's own has no texture
// form here.
D3DFORMAT TextureFormatFor(D3DFORMAT format)
{
    // 24-bit pictures become 32-bit ones with an unused byte; other formats pass through.
    return format == D3DFMT_R8G8B8 ? D3DFMT_X8R8G8B8 : format;
}

// A rectangle given, or the whole of width x height; false when it does not
// lie inside.
bool AreaOf(const RECT* rect, UINT width, UINT height, RECT* area)
{
    *area = rect != nullptr ? *rect : RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    // Signs are tested before the casts, as a negative edge would turn into a huge unsigned
    // number. Empty rectangles fail as well, so the areas passed on are at least one pixel each
    // way.
    return area->left >= 0 && area->top >= 0 && area->left < area->right && area->top < area->bottom &&
           static_cast<UINT>(area->right) <= width && static_cast<UINT>(area->bottom) <= height;
}

// The area of the picture keyed, then scaled to width x height with the
// filter (so that keyed pixels blend as transparent ones).
ArgbImage Scaled(const ArgbImage& image, const RECT& source, UINT width, UINT height, DWORD filter, D3DCOLOR colorKey)
{
    if (filter == D3DX_DEFAULT)
        filter = D3DX_FILTER_TRIANGLE;
    // A key of 0 means no colour key, which also spares the copy of the picture.
    if (colorKey == 0)
        return platform::d3dx9::Resample(image, source, width, height, filter);
    // The key is applied to a copy because the caller's picture is const. It has to precede the
    // scaling: afterwards, edge pixels mixed with the key colour would no longer match it.
    ArgbImage keyed = image;
    platform::d3dx9::ApplyColorKey(&keyed, colorKey);
    return platform::d3dx9::Resample(keyed, source, width, height, filter);
}

// Scales the area of the picture into the destination area of the surface.
HRESULT LoadSurfaceFromImage(IDirect3DSurface9* destination, const RECT* destRect, const ArgbImage& image,
                             const RECT* sourceRect, DWORD filter, D3DCOLOR colorKey)
{
    UINT width = 0;
    UINT height = 0;
    RECT target;
    RECT source;
    // Each rectangle is checked against its own side, the destination's against the surface and
    // the source's against the picture. Both are settled before any scaling is done.
    if (!platform::d3dx9::SurfaceSize(destination, &width, &height) || !AreaOf(destRect, width, height, &target) ||
        !AreaOf(sourceRect, image.width, image.height, &source))
        return D3DERR_INVALIDCALL;
    // The picture is scaled to the exact size of the target area, which WriteSurfacePixels
    // demands.
    return platform::d3dx9::WriteSurfacePixels(destination, target,
                                               Scaled(image, source, static_cast<UINT>(target.right - target.left),
                                                      static_cast<UINT>(target.bottom - target.top), filter, colorKey));
}

// Whole surfaces of one format and size copy byte for byte: no conversion
// through ARGB, so float and compressed formats come through unchanged.
bool SameFormatAndSize(IDirect3DSurface9* a, IDirect3DSurface9* b)
{
    D3DSURFACE_DESC first;
    D3DSURFACE_DESC second;
    return SUCCEEDED(a->GetDesc(&first)) && SUCCEEDED(b->GetDesc(&second)) && first.Format == second.Format &&
           first.Width == second.Width && first.Height == second.Height;
}

// Decodes the picture, handing its description to the caller when asked.
bool Decode(const void* data, UINT size, ArgbImage* image, D3DXIMAGE_INFO* info, D3DXIMAGE_INFO* sourceInfo)
{
    if (!platform::d3dx9::DecodeImage(data, size, image, info))
        return false;
    // Copied only after a successful decode, so a damaged picture leaves the caller's structure
    // untouched. The info argument itself must not be null.
    if (sourceInfo != nullptr)
        *sourceInfo = *info;
    return true;
}

} // namespace

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info)
{
    D3DXIMAGE_INFO found;
    if (!platform::d3dx9::ReadImageInfo(data, size, &found))
        return D3DXERR_INVALIDDATA;
    // A null info is allowed and turns the call into a plain test of whether the picture's header
    // can be read.
    if (info != nullptr)
        *info = found;
    return D3D_OK;
}

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture)
{
    if (device == nullptr || texture == nullptr)
        return D3DERR_INVALIDCALL;
    // An open size becomes 256 and an unknown format becomes A8R8G8B8. A level count of 0 asks
    // Direct3D for the full chain: 256 x 256 gives nine levels, down to 1 x 1.
    return device->CreateTexture(IsDefaultSize(width) ? 256 : width, IsDefaultSize(height) ? 256 : height,
                                 levels == D3DX_DEFAULT ? 0 : levels, usage,
                                 format == D3DFMT_UNKNOWN ? D3DFMT_A8R8G8B8 : format, pool, texture, nullptr);
}

// Decodes the picture, creates a texture for it and fills the levels from the largest down, each
// made from the one before. The texture reaches the caller only when every level has been written;
// on failure the output stays null.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* sourceInfo, PALETTEENTRY*, IDirect3DTexture9** texture)
{
    if (device == nullptr || texture == nullptr)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    ArgbImage image;
    D3DXIMAGE_INFO info;
    if (!Decode(data, size, &image, &info, sourceInfo))
        return D3DXERR_INVALIDDATA;
    if (format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE)
        format = TextureFormatFor(info.Format);
    // Tested before the texture is created, since WriteSurfacePixels would refuse such a format at
    // the first level anyway.
    if (!platform::d3dx9::IsConvertibleFormat(format))
        return D3DERR_INVALIDCALL;
    IDirect3DTexture9* made = nullptr;
    // Open sizes are replaced by the picture's own here, so the 256 of D3DXCreateTexture doesn't
    // come into play.
    HRESULT result = D3DXCreateTexture(device, IsDefaultSize(width) ? info.Width : width,
                                       IsDefaultSize(height) ? info.Height : height, mipLevels, usage, format, pool,
                                       &made);
    if (FAILED(result))
        return result;
    if (mipFilter == D3DX_DEFAULT)
        mipFilter = D3DX_FILTER_BOX;
    // Level 0 is the picture scaled; each further level halves the one above.
    ArgbImage level;
    for (UINT index = 0; index < made->GetLevelCount() && SUCCEEDED(result); ++index) {
        IDirect3DSurface9* surface = nullptr;
        result = made->GetSurfaceLevel(index, &surface);
        if (FAILED(result))
            break;
        UINT levelWidth = 0;
        UINT levelHeight = 0;
        platform::d3dx9::SurfaceSize(surface, &levelWidth, &levelHeight);
        const RECT whole = {0, 0, static_cast<LONG>(levelWidth), static_cast<LONG>(levelHeight)};
        // Moving the pixels spares a copy and a resample. The picture isn't needed again, because
        // later levels work from the level image. A colour key rules this path out, as the key
        // still has to be applied.
        if (index == 0 && colorKey == 0 && image.width == levelWidth && image.height == levelHeight) {
            // Every filter leaves a picture of the level's own size as it is.
            level = std::move(image);
        } else if (index == 0) {
            const RECT picture = {0, 0, static_cast<LONG>(image.width), static_cast<LONG>(image.height)};
            level = Scaled(image, picture, levelWidth, levelHeight, filter, colorKey);
        } else {
            platform::d3dx9::HalveImage(&level);
            // Resampling with the mip filter is only needed when the halved picture misses the
            // size Direct3D gave the level.
            if (level.width != levelWidth || level.height != levelHeight) {
                const RECT halved = {0, 0, static_cast<LONG>(level.width), static_cast<LONG>(level.height)};
                level = platform::d3dx9::Resample(level, halved, levelWidth, levelHeight, mipFilter);
            }
        }
        result = platform::d3dx9::WriteSurfacePixels(surface, whole, level);
        // GetSurfaceLevel added a reference. It is given back before the loop tests the result, so
        // a failed write doesn't leak it.
        surface->Release();
    }
    if (FAILED(result)) {
        // Drops the half-filled texture, whose only reference is held here.
        made->Release();
        return result;
    }
    *texture = made;
    return D3D_OK;
}

HRESULT D3DXLoadSurfaceFromFileInMemory(IDirect3DSurface9* destination, const PALETTEENTRY*, const RECT* destRect,
                                        const void* data, UINT size, const RECT* sourceRect, DWORD filter,
                                        D3DCOLOR colorKey, D3DXIMAGE_INFO* sourceInfo)
{
    if (destination == nullptr)
        return D3DERR_INVALIDCALL;
    ArgbImage image;
    D3DXIMAGE_INFO info;
    // The description is filled in once decoding succeeds, even if the rectangles or the surface
    // are refused afterwards.
    if (!Decode(data, size, &image, &info, sourceInfo))
        return D3DXERR_INVALIDDATA;
    return LoadSurfaceFromImage(destination, destRect, image, sourceRect, filter, colorKey);
}

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* destination, const PALETTEENTRY*, const RECT* destRect,
                                   IDirect3DSurface9* source, const PALETTEENTRY*, const RECT* sourceRect,
                                   DWORD filter, D3DCOLOR colorKey)
{
    if (destination == nullptr || source == nullptr)
        return D3DERR_INVALIDCALL;
    // The byte copy serves only whole surfaces without a colour key. Anything else goes through
    // ARGB below and therefore needs convertible formats on both sides.
    if (destRect == nullptr && sourceRect == nullptr && colorKey == 0 && SameFormatAndSize(source, destination))
        return platform::d3dx9::CopySurfaceBytes(source, destination);
    // The source is read in full into its own image before anything is written, so the two
    // surfaces may be the same one with overlapping areas.
    ArgbImage image;
    const HRESULT result = platform::d3dx9::ReadSurfacePixels(source, &image);
    if (FAILED(result))
        return result;
    return LoadSurfaceFromImage(destination, destRect, image, sourceRect, filter, colorKey);
}
