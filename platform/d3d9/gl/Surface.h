// A surface: a level of a texture, a render target, a depth-stencil buffer,
// an off-screen plain surface or one of the swap chain's. Its pixels live on
// the GPU (a GL texture or renderbuffer), in system memory, or in both; a
// flag says when the GPU has drawn since the system copy was last read. A
// managed texture's level makes its system copy at its first lock, read
// from the GPU: most are written once by a loader and never locked, and
// would otherwise hold their pixels twice.
#pragma once

#include <memory>
#include <vector>

#include "platform/d3d9/gl/Formats.h"
#include "platform/d3d9/gl/Resource.h"

namespace platform::d3d9 {

class Texture;

class Surface final : public Resource<IDirect3DSurface9> {
public:
    enum class Kind { kTextureLevel, kRenderTarget, kDepthStencil, kOffscreenPlain, kBackBuffer, kAutoDepthStencil };

    static HRESULT CreateRenderTarget(Device& device, UINT width, UINT height, D3DFORMAT format, bool lockable,
                                      Surface** surface);
    static HRESULT CreateDepthStencil(Device& device, UINT width, UINT height, D3DFORMAT format, Surface** surface);
    static HRESULT CreateOffscreenPlain(Device& device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        Surface** surface);
    // Whether a level keeps its pixels in system memory too: never (the
    // default pool), from the start, or from its first lock.
    enum class SystemCopy { kNone, kNow, kAtFirstLock };

    // A level of a texture; texture 0 for a texture kept in system memory only.
    static std::unique_ptr<Surface> CreateLevel(Texture& container, GLuint texture, UINT level, UINT width,
                                                UINT height, SystemCopy systemCopy);
    // The back buffer or the automatic depth buffer, owned by the device.
    static std::unique_ptr<Surface> CreateSwapChainSurface(Device& device, Kind kind, UINT width, UINT height,
                                                           D3DFORMAT format, bool lockable);
    ~Surface() override;

    ULONG AddRef() override;
    ULONG Release() override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    // Bindings to the device (render target, depth buffer) reach the owner.
    void Bind();
    void Unbind();

    Kind GetKind() const { return m_kind; }
    const FormatInfo& Info() const { return *m_info; }
    UINT Width() const { return m_width; }
    UINT Height() const { return m_height; }
    D3DPOOL SurfacePool() const;
    GLuint GlTexture() const { return m_texture; }
    GLint GlLevel() const { return static_cast<GLint>(m_level); }
    GLuint GlRenderbuffer() const { return m_renderbuffer; }
    bool OnGpu() const { return m_texture != 0 || m_renderbuffer != 0; }
    bool HasSystemCopy() const { return !m_bytes.empty(); }

    // The system copy, brought up to date first.
    uint8_t* Bytes();
    UINT Pitch() const { return m_pitch; }
    // GL drew into the surface: the system copy is out of date.
    void GpuWritten() { m_systemCopyStale = HasSystemCopy() && OnGpu(); }
    // Writes pixels of this surface's format into a rectangle (both copies);
    // compressed surfaces only whole.
    void Write(const uint8_t* source, UINT sourcePitch, const RECT& rect);
    // Reads the whole GPU image into rows of pitch bytes.
    void ReadGpu(uint8_t* destination, UINT pitch);

private:
    Surface(Device& device, Kind kind, const FormatInfo& info, UINT width, UINT height, D3DPOOL pool);
    Surface(Texture& container, const FormatInfo& info, UINT level, UINT width, UINT height);
    Surface(Device& device, Kind kind, const FormatInfo& info, UINT width, UINT height);
    void AllocateSystemCopy();
    bool AllocateGpuTexture();

    Kind m_kind;
    const FormatInfo* m_info;
    UINT m_width;
    UINT m_height;
    // Levels and swap-chain surfaces answer for their references through
    // their owner (the texture, the device).
    IUnknown* m_owner = nullptr;
    Texture* m_container = nullptr;
    UINT m_level = 0;
    GLuint m_texture = 0;
    bool m_ownsTexture = false;
    GLuint m_renderbuffer = 0;
    std::vector<uint8_t> m_bytes;
    UINT m_pitch = 0;
    bool m_systemCopyStale = false;
    bool m_copyAtFirstLock = false;
    bool m_locked = false;
    bool m_lockedReadOnly = false;
    RECT m_lockedRect{};
};

// True when the rectangle lies inside a surface of that size and is not empty.
bool RectInside(const RECT& rect, UINT width, UINT height);

} // namespace platform::d3d9
