// Textures of the engine: made empty or loaded from picture files (shared by
// file name), kept with the parameters they were made with, backed up to
// system memory so that a device reset can give them back, and drawn as
// simple screen-space quads.
#pragma once

#include <string>

#include "engine/gfx/DeviceResource.h"
#include "platform/d3d9/D3D9.h"

class D3DApplication;

class D3DTexture final : public DeviceResource {
public:
    // m_flags: made empty (not from a file); such textures are never shared.
    static constexpr DWORD kCreatedEmpty = 1;
    // Options of D3D_LoadTexture and D3D_FindTexture.
    static constexpr DWORD kLoadUnshared = 1;

    D3DTexture();
    D3DTexture(const D3DTexture&) = delete;
    D3DTexture& operator=(const D3DTexture&) = delete;

    // Decrements; at 0 destroys the texture. Returns the remaining count.
    int Release();
    // Copies level 0 into the slot (null: the texture's own backup). A given
    // slot is cleared and receives a new system-memory texture; the own one
    // is made once and kept.
    HRESULT Backup(IDirect3DTexture9** target);
    // Makes the texture again when a reset released it, and copies level 0
    // of the source (null: the backup) into it; without either it comes
    // back opaque black.
    HRESULT Restore(IDirect3DTexture9* source);
    // Loads a picture held in memory into level 0.
    HRESULT Load(const void* data, UINT size, const RECT* destRect, const RECT* sourceRect, DWORD filter,
                 D3DCOLOR colorKey);
    // Loads a picture file into level 0 at (x, y), unscaled.
    HRESULT LoadFromFile(const char* path, int x, int y);
    // Fills a rectangle of level 0 (null: all of it), cut to the level.
    HRESULT ColorFill(const RECT* rect, D3DCOLOR color);
    // Creates the texture from a picture held in memory: the format falls
    // back along the device's supported formats and the size is divided by
    // g_TextureShrink.
    HRESULT CreateFromMemory(const void* data, UINT size, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                             DWORD filter, D3DCOLOR colorKey);

    // Draws from user memory with the texture (null: none) on stage 0.
    static HRESULT DrawPrimitive(D3DTexture* texture, D3DPRIMITIVETYPE type, DWORD fvf, UINT primitiveCount,
                                 const void* vertices, UINT stride);
    // Texture coordinates (left, top, right, bottom) of a source rectangle
    // in texels; the whole texture when either is null.
    static void TexelsToUv(const D3DTexture* texture, const float* source, float uv[4]);
    // A screen-space quad over dest (left, top, right, bottom), moved half a
    // pixel up and left so that texels meet pixels; source is in texels
    // (null: the whole texture). No render state is changed.
    static HRESULT DrawQuad(D3DTexture* texture, const float* dest, const float* source, D3DCOLOR color);
    // dest scaled from source (null: the used area).
    HRESULT StretchDraw(const RECT* dest, const RECT* source, D3DCOLOR color);
    // source (null: the used area) unscaled at (x, y).
    HRESULT Draw(int x, int y, const RECT* source, D3DCOLOR color);

    // The name in logs: the short name, else "no name".
    const char* LogName() const { return m_name.empty() ? "no name" : m_name.c_str(); }

    void OnLostDevice() override;
    HRESULT OnResetDevice() override;
    void LogReportLine() const override;

    int m_references = 1;
    DWORD m_flags = 0;
    std::string m_fileName;
    std::string m_name;
    IDirect3DTexture9* m_texture = nullptr;
    IDirect3DTexture9* m_backup = nullptr;
    DWORD m_usage = 0;
    D3DFORMAT m_format = D3DFMT_UNKNOWN;
    D3DPOOL m_pool = D3DPOOL_DEFAULT;
    DWORD m_filter = 0;
    int m_width = 0;
    int m_height = 0;
    int m_usedWidth = 0;
    int m_usedHeight = 0;
    int m_imageWidth = 0;
    int m_imageHeight = 0;

private:
    ~D3DTexture();
};

// Divides the size of every texture loaded from a picture file.
extern UINT g_TextureShrink;

// An empty texture of one level; format 0 is the back buffer's.
HRESULT D3D_CreateTexture(D3DTexture** out, UINT width, UINT height, DWORD usage, D3DFORMAT format, D3DPOOL pool);
// A texture of the picture file, shared with an earlier load of the same
// file unless options has kLoadUnshared; format 0 is the picture's.
HRESULT D3D_LoadTexture(const char* path, D3DTexture** out, DWORD options, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, DWORD filter, D3DCOLOR colorKey);
// The first texture loaded from the path (case-insensitive) with that format
// (0: any) and filter (1: any); no reference is added.
D3DTexture* D3D_FindTexture(const char* path, DWORD options, D3DFORMAT format, DWORD filter);
HRESULT D3D_SetTexture(D3DApplication* application, DWORD stage, D3DTexture* texture);
// Draws into level 0 of the texture (null: the back buffer) from now on, and
// reads the device's viewport, which follows the target, back into the
// wrapper's copy. E_FAIL without a wrapper or device.
HRESULT D3D_SetRenderTarget(D3DApplication* application, D3DTexture* texture);
// 0 stores 1; returns the argument.
UINT D3D_SetTextureShrink(UINT divisor);
UINT D3D_GetTextureShrink();
// The smallest power of two strictly greater than n.
UINT NextPowerOfTwo(UINT n);
