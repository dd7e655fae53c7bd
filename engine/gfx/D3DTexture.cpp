/*
 * Creates, loads, shares, draws and restores Direct3D 9 textures. D3D_LoadTexture first looks in
 * g_TextureList for a match, otherwise it reads the file and passes the bytes to CreateFromMemory;
 * D3D_CreateTexture makes an empty one-level texture. Draw goes through StretchDraw and DrawQuad
 * to DrawPrimitive, turning texel rectangles into texture coordinates on the way. When the device
 * is lost, default-pool textures copy level 0 to system memory and release the original, and the
 * reset copies it back.
 */
#include "engine/gfx/D3DTexture.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DReport.h"
#include "engine/files/DataFile.h"
#include "engine/gfx/DeviceFormat.h"
#include "engine/system/Lock.h"
#include "engine/system/Log.h"
#include "engine/system/ResultLog.h"
#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/win32/Memory.h"
#include "platform/win32/ShellPath.h"
#include "platform/win32/Strings.h"

// Divides the size of pictures loaded by CreateFromMemory. It must not be 0, and a change leaves
// textures already loaded as they are.
UINT g_TextureShrink = 1;

namespace {


// Copies level 0 of one texture into level 0 of another, unscaled.
HRESULT CopyLevelZero(IDirect3DTexture9* from, IDirect3DTexture9* to)
{
    // Both pointers start null so that the cleanup below works whichever step failed.
    IDirect3DSurface9* source = nullptr;
    IDirect3DSurface9* destination = nullptr;
    HRESULT result = from->GetSurfaceLevel(0, &source);
    if (SUCCEEDED(result))
        result = to->GetSurfaceLevel(0, &destination);
    if (SUCCEEDED(result))
        result = D3DXLoadSurfaceFromSurface(destination, nullptr, nullptr, source, nullptr, nullptr,
                                            D3DX_FILTER_NONE, 0);
    if (destination != nullptr)
        destination->Release();
    if (source != nullptr)
        source->Release();
    return result;
}

// A texture of level-0 size from the fields, one level.
HRESULT MakeOneLevel(const D3DTexture& texture, DWORD usage, D3DPOOL pool, IDirect3DTexture9** made)
{
    return D3DXCreateTexture(D3D_CurrentDevice(), static_cast<UINT>(texture.m_width), static_cast<UINT>(texture.m_height), 1,
                             usage, texture.m_format, pool, made);
}

// Takes the pointer by reference and nulls it, so a second call does nothing and later null checks
// see the texture as absent.
void ReleaseInterface(IDirect3DTexture9*& texture)
{
    if (texture != nullptr)
        texture->Release();
    texture = nullptr;
}

} // namespace

D3DTexture::D3DTexture() { g_TextureList.Add(this); }

D3DTexture::~D3DTexture()
{
    // The list must not change while another thread searches or reports it under the same lock.
    ScopedLock lock(g_GraphicsLock);
    ReleaseInterface(m_texture);
    ReleaseInterface(m_backup);
    g_TextureList.Remove(this);
}

// The object may be gone when this returns 0, so callers must not touch it afterwards. The count
// is kept in a local because m_references dies with the object.
int D3DTexture::Release()
{
    const int left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

// Copies level 0 into a system-memory texture. With a null target the copy goes to m_backup, which
// is made once and reused by later calls; otherwise a new texture is made and the caller must
// release it.
HRESULT D3DTexture::Backup(IDirect3DTexture9** target)
{
    IDirect3DTexture9** slot = target != nullptr ? target : &m_backup;
    if (target != nullptr)
        *target = nullptr;
    HRESULT result = m_texture != nullptr ? D3D_OK : E_FAIL;
    if (SUCCEEDED(result) && *slot == nullptr)
        result = MakeOneLevel(*this, 0, D3DPOOL_SYSTEMMEM, slot);
    if (SUCCEEDED(result))
        result = CopyLevelZero(m_texture, *slot);
    if (FAILED(result)) {
        LogFailure("D3DTexture::Backup", result);
        LogPrintf("%s", LogName());
    }
    return result;
}

// Fills level 0 from source, or from m_backup when source is null, making the texture first if it
// was released. With neither source the texture becomes opaque black, so its contents are defined
// after a reset.
HRESULT D3DTexture::Restore(IDirect3DTexture9* source)
{
    HRESULT result = D3D_OK;
    if (m_texture == nullptr)
        result = MakeOneLevel(*this, m_usage, m_pool, &m_texture);
    if (source == nullptr)
        source = m_backup;
    if (SUCCEEDED(result))
        result = source != nullptr ? CopyLevelZero(source, m_texture) : ColorFill(nullptr, 0xFF000000);
    if (FAILED(result))
        LogFailure("D3DTexture::Restore", result);
    return result;
}

// Decodes a picture held in memory into level 0 of the existing texture. Further mip levels are
// not touched, and the call fails if there is no texture yet.
HRESULT D3DTexture::Load(const void* data, UINT size, const RECT* destRect, const RECT* sourceRect, DWORD filter,
                         D3DCOLOR colorKey)
{
    IDirect3DSurface9* surface = nullptr;
    HRESULT result = m_texture != nullptr ? m_texture->GetSurfaceLevel(0, &surface) : E_FAIL;
    if (SUCCEEDED(result)) {
        result = D3DXLoadSurfaceFromFileInMemory(surface, nullptr, destRect, data, size, sourceRect, filter,
                                                 colorKey, nullptr);
        surface->Release();
    }
    if (FAILED(result))
        LogFailure("D3DTexture::Load", result);
    return result;
}

// Places a picture file unscaled with its top-left corner at texel (x, y). A 64x32 picture at (10,
// 20) gets the area (10, 20)-(74, 52).
HRESULT D3DTexture::LoadFromFile(const char* path, int x, int y)
{
    DWORD size = 0;
    void* data = ReadDataFile(path, &size, 0, nullptr);
    if (data == nullptr)
        return E_FAIL;
    D3DXIMAGE_INFO info;
    HRESULT result = D3DXGetImageInfoFromFileInMemory(data, size, &info);
    if (SUCCEEDED(result)) {
        // A picture whose far edge no coordinate can hold lies outside any
        // texture.
        const int64_t right = int64_t{x} + info.Width;
        const int64_t bottom = int64_t{y} + info.Height;
        if (right > std::numeric_limits<LONG>::max() || bottom > std::numeric_limits<LONG>::max()) {
            LogPrintf("D3DTexture::LoadFromFile: %s at (%d, %d) lies outside the texture", path, x, y);
            result = E_INVALIDARG;
        } else {
            const RECT area = {x, y, static_cast<LONG>(right), static_cast<LONG>(bottom)};
            result = Load(data, size, &area, nullptr, D3DX_FILTER_NONE, 0);
        }
    }
    // The file buffer belongs to this function, so it is freed whether or not decoding worked.
    LocalFree(data);
    return result;
}

// Fills level 0, or the part of it inside rect. On a 64x64 texture, a rect of (-5, 10)-(100, 20)
// is cut to (0, 10)-(64, 20).
HRESULT D3DTexture::ColorFill(const RECT* rect, D3DCOLOR color)
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    IDirect3DSurface9* surface = nullptr;
    HRESULT result = device != nullptr && m_texture != nullptr ? m_texture->GetSurfaceLevel(0, &surface) : E_FAIL;
    if (SUCCEEDED(result)) {
        D3DSURFACE_DESC desc;
        surface->GetDesc(&desc);
        RECT area = {0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
        if (rect != nullptr) {
            area.left = rect->left < 1 ? 0 : rect->left;
            area.top = rect->top < 1 ? 0 : rect->top;
            area.right = std::min(rect->right, area.right);
            area.bottom = std::min(rect->bottom, area.bottom);
        }
        result = device->ColorFill(surface, &area, color);
        surface->Release();
    }
    if (FAILED(result))
        LogFailure("D3DTexture::ColorFill", result);
    return result;
}

// Builds the texture from an encoded picture. An unknown format means the picture's own, which
// ChooseDeviceFormat may then replace. The fields describing the texture are set only after
// creation succeeds.
HRESULT D3DTexture::CreateFromMemory(const void* data, UINT size, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                     DWORD filter, D3DCOLOR colorKey)
{
    D3DXIMAGE_INFO info;
    HRESULT result = D3DXGetImageInfoFromFileInMemory(data, size, &info);
    if (FAILED(result))
        return result;
    if (format == D3DFMT_UNKNOWN)
        format = info.Format;
    result = ChooseDeviceFormat(D3DRTYPE_TEXTURE, &format);
    if (FAILED(result))
        return result;
    // A picture smaller than the divisor keeps one texel rather than
    // asking for the picture's own size.
    const UINT width = std::max(1u, info.Width / g_TextureShrink);
    const UINT height = std::max(1u, info.Height / g_TextureShrink);
    // Shrinking has to resample, so the caller's filter is overridden, and the overridden value is
    // the one stored in m_filter.
    if (g_TextureShrink > 1)
        filter = D3DX_FILTER_LINEAR;
    result = D3DXCreateTextureFromFileInMemoryEx(D3D_CurrentDevice(), data, size, width, height, D3DX_DEFAULT, usage, format,
                                                 pool, filter, D3DX_DEFAULT, colorKey, &info, nullptr, &m_texture);
    if (FAILED(result))
        return result;
    D3DSURFACE_DESC desc;
    // The texture can differ from the size and format asked for, so both are read back from the
    // device's answer.
    m_texture->GetLevelDesc(0, &desc);
    m_width = static_cast<int>(desc.Width);
    m_height = static_cast<int>(desc.Height);
    // The used size is the part holding picture texels. A 100-wide picture in a 128-wide texture
    // uses 100; shrunk to 64 wide, it uses 64, while m_imageWidth stays 100 or whatever the file
    // held.
    m_usedWidth = std::min(m_width, static_cast<int>(info.Width));
    m_usedHeight = std::min(m_height, static_cast<int>(info.Height));
    m_imageWidth = static_cast<int>(info.Width);
    m_imageHeight = static_cast<int>(info.Height);
    m_usage = usage;
    m_format = desc.Format;
    m_pool = pool;
    m_filter = filter;
    return D3D_OK;
}

// Draws vertices straight from caller memory, which need last only for the call. A null texture
// unbinds stage 0, giving untextured drawing. Texture and vertex format stay set on the device
// afterwards.
HRESULT D3DTexture::DrawPrimitive(D3DTexture* texture, D3DPRIMITIVETYPE type, DWORD fvf, UINT primitiveCount,
                                  const void* vertices, UINT stride)
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return E_FAIL;
    HRESULT result = device->SetTexture(0, texture != nullptr ? texture->m_texture : nullptr);
    if (SUCCEEDED(result))
        result = device->SetFVF(fvf);
    if (SUCCEEDED(result))
        result = device->DrawPrimitiveUP(type, primitiveCount, vertices, stride);
    if (FAILED(result))
        LogFailure("D3DTexture::DrawPrimitive", result);
    return result;
}

// Turns a texel rectangle, ordered left, top, right, bottom, into texture coordinates. On a 64x64
// texture (16, 0, 48, 32) gives (0.25, 0, 0.75, 0.5). Without a source, a texture or a positive
// size, the result covers the whole texture.
void D3DTexture::TexelsToUv(const D3DTexture* texture, const float* source, float uv[4])
{
    uv[0] = uv[1] = 0.0f;
    uv[2] = uv[3] = 1.0f;
    if (source == nullptr || texture == nullptr || texture->m_width <= 0 || texture->m_height <= 0)
        return;
    const float width = static_cast<float>(texture->m_width);
    const float height = static_cast<float>(texture->m_height);
    uv[0] = source[0] / width;
    uv[1] = source[1] / height;
    uv[2] = source[2] / width;
    uv[3] = source[3] / height;
}

HRESULT D3DTexture::DrawQuad(D3DTexture* texture, const float* dest, const float* source, D3DCOLOR color)
{
    // The member order must follow the vertex format passed to DrawPrimitive below: position with
    // rhw, then colour, then one pair of coordinates.
    struct QuadVertex {
        float x, y, z, rhw;
        D3DCOLOR color;
        float u, v;
    };
    float uv[4];
    TexelsToUv(texture, source, uv);
    const float u0 = uv[0], v0 = uv[1], u1 = uv[2], v1 = uv[3];
    // Direct3D 9 puts pixel centres on whole coordinates, so the edges move back half a pixel to
    // line texels up with pixels. A dest of 10 to 74 is drawn from 9.5 to 73.5 and covers pixels
    // 10 to 73.
    const float left = dest[0] - 0.5f;
    const float top = dest[1] - 0.5f;
    const float right = dest[2] - 0.5f;
    const float bottom = dest[3] - 0.5f;
    // Strip order: the first three corners make one triangle, and the last three make the other.
    const QuadVertex quad[4] = {
        {left, top, 0.0f, 1.0f, color, u0, v0},
        {right, top, 0.0f, 1.0f, color, u1, v0},
        {left, bottom, 0.0f, 1.0f, color, u0, v1},
        {right, bottom, 0.0f, 1.0f, color, u1, v1},
    };
    return DrawPrimitive(texture, D3DPT_TRIANGLESTRIP, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 2, quad,
                         sizeof(QuadVertex));
}

// Scales source to fit dest. A null source means the used part, not the whole texture, so padding
// beyond the picture is not drawn.
HRESULT D3DTexture::StretchDraw(const RECT* dest, const RECT* source, D3DCOLOR color)
{
    const RECT used = {0, 0, m_usedWidth, m_usedHeight};
    const RECT& from = source != nullptr ? *source : used;
    const float destination[4] = {static_cast<float>(dest->left), static_cast<float>(dest->top),
                                  static_cast<float>(dest->right), static_cast<float>(dest->bottom)};
    const float texels[4] = {static_cast<float>(from.left), static_cast<float>(from.top),
                             static_cast<float>(from.right), static_cast<float>(from.bottom)};
    return DrawQuad(this, destination, texels, color);
}

HRESULT D3DTexture::Draw(int x, int y, const RECT* source, D3DCOLOR color)
{
    const RECT used = {0, 0, m_usedWidth, m_usedHeight};
    const RECT& from = source != nullptr ? *source : used;
    // The destination takes the size of the source, so nothing is scaled: at x = 10, texels 16 to
    // 48 land on 10 to 42.
    const RECT dest = {x, y, x + from.right - from.left, y + from.bottom - from.top};
    return StretchDraw(&dest, &from, color);
}

// Other pools survive a reset, and a texture already released has nothing left to save.
void D3DTexture::OnLostDevice()
{
    if (m_pool != D3DPOOL_DEFAULT || m_texture == nullptr)
        return;
    // Must come before the release, since it reads from m_texture. The release follows even if the
    // copy failed, because a live default-pool texture would block the reset.
    Backup(nullptr);
    ReleaseInterface(m_texture);
}

HRESULT D3DTexture::OnResetDevice()
{
    return m_pool == D3DPOOL_DEFAULT ? Restore(nullptr) : D3D_OK;
}

void D3DTexture::LogReportLine() const
{
    LogSurfaceReportLine(this, m_references, static_cast<UINT>(m_width), static_cast<UINT>(m_height), m_pool,
                         m_format, m_name.empty() ? nullptr : m_name.c_str());
}

// Makes an empty one-level texture and hands it to the caller, or leaves *out null on failure.
HRESULT D3D_CreateTexture(D3DTexture** out, UINT width, UINT height, DWORD usage, D3DFORMAT format, D3DPOOL pool)
{
    *out = nullptr;
    if (D3D_CurrentDevice() == nullptr)
        return E_FAIL;
    auto* texture = new (std::nothrow) D3DTexture();
    if (texture == nullptr)
        return E_OUTOFMEMORY;
    // An unknown format falls back to that of the back buffer.
    if (format == D3DFMT_UNKNOWN)
        format = g_D3DApplication->m_presentParameters.BackBufferFormat;
    const HRESULT result = D3DXCreateTexture(D3D_CurrentDevice(), width, height, 1, usage, format, pool, &texture->m_texture);
    if (FAILED(result)) {
        LogFailure("D3DTexture::Create", result);
        texture->Release();
        return result;
    }
    D3DSURFACE_DESC desc;
    texture->m_texture->GetLevelDesc(0, &desc);
    // Lets D3D_FindTexture skip this texture when D3D_LoadTexture looks for one to share.
    texture->m_flags |= D3DTexture::kCreatedEmpty;
    texture->m_width = static_cast<int>(desc.Width);
    texture->m_height = static_cast<int>(desc.Height);
    // The used and image sizes are those requested, even if the device made the texture larger.
    texture->m_usedWidth = texture->m_imageWidth = static_cast<int>(width);
    texture->m_usedHeight = texture->m_imageHeight = static_cast<int>(height);
    texture->m_usage = usage;
    texture->m_format = desc.Format;
    texture->m_pool = pool;
    *out = texture;
    return D3D_OK;
}

HRESULT D3D_LoadTexture(const char* path, D3DTexture** out, DWORD options, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, DWORD filter, D3DCOLOR colorKey)
{
    *out = nullptr;
    if (D3D_CurrentDevice() == nullptr || path == nullptr)
        return E_FAIL;
    // Sharing is the default. A hit adds a reference to the existing texture, so each successful
    // load needs its own Release. The usage, pool and colour key of this request are not compared.
    if ((options & D3DTexture::kLoadUnshared) == 0) {
        ScopedLock lock(g_GraphicsLock);
        // D3D_FindTexture takes g_GraphicsLock again, so the lock must allow the same thread to
        // enter twice.
        if (D3DTexture* shared = D3D_FindTexture(path, D3DTexture::kLoadUnshared, format, filter)) {
            ++shared->m_references;
            *out = shared;
            return D3D_OK;
        }
    }
    auto* texture = new (std::nothrow) D3DTexture();
    if (texture == nullptr)
        return E_OUTOFMEMORY;
    DWORD size = 0;
    void* data = ReadDataFile(path, &size, 0, nullptr);
    if (data == nullptr) {
        texture->Release();
        return LogFailure("D3DTexture::Create(file)", E_FAIL);
    }
    // Later loads find the texture by this path, exactly as the caller wrote it.
    texture->m_fileName = path;
    const HRESULT result = texture->CreateFromMemory(data, size, usage, format, pool, filter, colorKey);
    LocalFree(data);
    if (FAILED(result)) {
        LogFailure("D3DTexture::Create(memory)", result);
        texture->Release();
        return result;
    }
    if (texture->m_name.empty())
        texture->m_name = PathFindFileNameA(path);
    *out = texture;
    return D3D_OK;
}

// Returns the first match in list order without adding a reference, or null. An unknown format or
// D3DX_FILTER_NONE matches any value, and the path is compared without regard to case. With
// kLoadUnshared in options, textures created empty are passed over.
D3DTexture* D3D_FindTexture(const char* path, DWORD options, D3DFORMAT format, DWORD filter)
{
    ScopedLock lock(g_GraphicsLock);
    for (int i = 0; i < g_TextureList.Count(); ++i) {
        D3DTexture* texture = g_TextureList[i];
        if ((options & D3DTexture::kLoadUnshared) && (texture->m_flags & D3DTexture::kCreatedEmpty))
            continue;
        if (lstrcmpiA(texture->m_fileName.c_str(), path) != 0)
            continue;
        if (format != D3DFMT_UNKNOWN && format != texture->m_format)
            continue;
        if (filter != D3DX_FILTER_NONE && filter != texture->m_filter)
            continue;
        return texture;
    }
    return nullptr;
}

HRESULT D3D_SetTexture(D3DApplication* application, DWORD stage, D3DTexture* texture)
{
    if (application == nullptr || application->m_device == nullptr)
        return E_FAIL;
    const HRESULT result = application->m_device->SetTexture(stage, texture != nullptr ? texture->m_texture : nullptr);
    if (FAILED(result))
        LogFailure("D3D_SetTexture", result);
    return result;
}

// Directs drawing to level 0 of the texture, or back to the back buffer when texture is null. A
// D3DTexture without a device texture gives D3DERR_INVALIDCALL.
HRESULT D3D_SetRenderTarget(D3DApplication* application, D3DTexture* texture)
{
    constexpr const char* kName = "D3D_SetRenderTarget";
    if (application == nullptr || application->m_device == nullptr)
        return E_FAIL;
    IDirect3DDevice9* device = application->m_device;
    IDirect3DSurface9* surface = nullptr;
    HRESULT result = D3DERR_INVALIDCALL;
    if (texture == nullptr)
        result = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface);
    else if (texture->m_texture != nullptr)
        result = texture->m_texture->GetSurfaceLevel(0, &surface);
    if (SUCCEEDED(result)) {
        result = device->SetRenderTarget(0, surface);
        // The device holds its own reference to the target, so the one obtained above is given
        // back.
        surface->Release();
    }
    // SetRenderTarget resets the viewport to the full new target, so the application's copy is
    // read again to stay in step.
    device->GetViewport(&application->m_viewport);
    if (FAILED(result))
        LogFailure(kName, result);
    return result;
}

// Stores 1 for a divisor of 0, since CreateFromMemory divides by it, but returns the argument
// unchanged.
UINT D3D_SetTextureShrink(UINT divisor)
{
    g_TextureShrink = divisor == 0 ? 1 : divisor;
    return divisor;
}

UINT D3D_GetTextureShrink() { return g_TextureShrink; }

// Gives the first power of two strictly above n: 0 gives 1, 4 gives 8 and 5 gives 8.
UINT NextPowerOfTwo(UINT n)
{
    UINT power = 1;
    // Stopping at the top bit matters: another shift would make power 0, which is never above n,
    // and the loop would not end. Any n from 0x80000000 up therefore returns 0x80000000.
    while (power <= n && power != 0x80000000u)
        power <<= 1;
    return power;
}
