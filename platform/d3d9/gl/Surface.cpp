/*
 * Implements a rectangle of pixels that, depending on its kind, lives in a GL texture or
 * renderbuffer, in system memory, or in both. LockRect hands out a pointer into the system copy
 * and UnlockRect uploads the locked area, while Write updates both places at once. When
 * m_systemCopyStale is set the GPU has the newer pixels, and Bytes fetches them before the copy is
 * used. Surfaces with an owner pass their references on to it, so they live as long as the owner
 * keeps them.
 */
#include "platform/d3d9/gl/Surface.h"

#include <cstring>

#include "platform/d3d9/gl/GlTextures.h"
#include "platform/d3d9/gl/Texture.h"
#include "platform/os/PlatformLog.h"

namespace platform::d3d9 {

// Empty rectangles are refused. Since left and top are at least 0 and right and bottom are
// greater, the casts to UINT cannot wrap.
bool RectInside(const RECT& rect, UINT width, UINT height)
{
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           static_cast<UINT>(rect.right) <= width && static_cast<UINT>(rect.bottom) <= height;
}

// A standalone surface, which counts its own references and holds one on the device.
Surface::Surface(Device& device, Kind kind, const FormatInfo& info, UINT width, UINT height, D3DPOOL pool)
    : Resource(device, pool), m_kind(kind), m_info(&info), m_width(width), m_height(height)
{
}

// A texture's level. Owned keeps it from taking a device reference, as the texture answers for it.
Surface::Surface(Texture& container, const FormatInfo& info, UINT level, UINT width, UINT height)
    : Resource(container.OwnerDevice(), container.Pool(), Owned{}), m_kind(Kind::kTextureLevel), m_info(&info),
      m_width(width), m_height(height), m_owner(&container), m_container(&container), m_level(level)
{
}

// A surface of the device itself. It has an owner but no container, which is why Bind and Unbind
// count nothing for it.
Surface::Surface(Device& device, Kind kind, const FormatInfo& info, UINT width, UINT height)
    : Resource(device, D3DPOOL_DEFAULT, Owned{}), m_kind(kind), m_info(&info), m_width(width), m_height(height),
      m_owner(&device)
{
}

Surface::~Surface()
{
    // A texture's level only borrows the texture's GL name, so it has nothing to free and needs no
    // context.
    if (!m_ownsTexture && m_renderbuffer == 0)
        return;
    OwnerDevice().MakeCurrent();
    if (m_ownsTexture)
        DeleteGlTexture(OwnerDevice().Gl(), m_texture);
    if (m_renderbuffer != 0)
        glDeleteRenderbuffers(1, &m_renderbuffer);
}

void Surface::AllocateSystemCopy()
{
    m_pitch = RowPitch(*m_info, m_width);
    // The bytes start as zeros, so a first lock never shows leftover memory.
    m_bytes.assign(static_cast<size_t>(m_pitch) * RowCount(*m_info, m_height), 0);
}

bool Surface::AllocateGpuTexture()
{
    OwnerDevice().MakeCurrent();
    m_texture = AllocateGlTexture(OwnerDevice().Gl(), *m_info, m_width, m_height, 1);
    m_ownsTexture = m_texture != 0;
    return m_ownsTexture;
}

HRESULT Surface::CreateRenderTarget(Device& device, UINT width, UINT height, D3DFORMAT format, bool lockable,
                                    Surface** surface)
{
    const FormatInfo* info = FindFormat(format);
    if (surface == nullptr || width == 0 || height == 0 || info == nullptr || !info->renderTarget)
        return D3DERR_INVALIDCALL;
    auto* made = new Surface(device, Kind::kRenderTarget, *info, width, height, D3DPOOL_DEFAULT);
    if (!made->AllocateGpuTexture()) {
        // Drops the only reference, which deletes the surface and returns its device reference.
        // Plain delete would leave the device's count too high.
        made->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    if (lockable)
        made->AllocateSystemCopy();
    *surface = made;
    return D3D_OK;
}

HRESULT Surface::CreateDepthStencil(Device& device, UINT width, UINT height, D3DFORMAT format, Surface** surface)
{
    const FormatInfo* info = FindFormat(format);
    if (surface == nullptr || width == 0 || height == 0 || info == nullptr || !info->depth)
        return D3DERR_INVALIDCALL;
    auto* made = new Surface(device, Kind::kDepthStencil, *info, width, height, D3DPOOL_DEFAULT);
    device.MakeCurrent();
    made->m_renderbuffer = AllocateGlRenderbuffer(*info, width, height);
    if (made->m_renderbuffer == 0) {
        made->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *surface = made;
    return D3D_OK;
}

HRESULT Surface::CreateOffscreenPlain(Device& device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                      Surface** surface)
{
    const FormatInfo* info = FindFormat(format);
    // Managed surfaces exist only as levels of textures here, and compressed formats depend on the
    // device's S3TC support.
    if (surface == nullptr || width == 0 || height == 0 || info == nullptr || info->depth ||
        pool == D3DPOOL_MANAGED || pool > D3DPOOL_SCRATCH || (info->compressed && !device.HasS3tc()))
        return D3DERR_INVALIDCALL;
    auto* made = new Surface(device, Kind::kOffscreenPlain, *info, width, height, pool);
    // Only the default pool gets a GL texture; the other pools live in system memory alone. Both
    // kinds get the system copy below, so both can be locked.
    if (pool == D3DPOOL_DEFAULT && !made->AllocateGpuTexture()) {
        made->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    made->AllocateSystemCopy();
    *surface = made;
    return D3D_OK;
}

std::unique_ptr<Surface> Surface::CreateLevel(Texture& container, GLuint texture, UINT level, UINT width,
                                              UINT height, SystemCopy systemCopy)
{
    // Held by unique_ptr because Release on a level goes to the texture and would never delete the
    // level itself.
    std::unique_ptr<Surface> made(new Surface(container, container.Info(), level, width, height));
    made->m_texture = texture;
    if (systemCopy == SystemCopy::kNow)
        made->AllocateSystemCopy();
    // With kAtFirstLock the memory is spent only if the application locks the level; LockRect then
    // allocates it.
    made->m_copyAtFirstLock = systemCopy == SystemCopy::kAtFirstLock;
    return made;
}

std::unique_ptr<Surface> Surface::CreateSwapChainSurface(Device& device, Kind kind, UINT width, UINT height,
                                                         D3DFORMAT format, bool lockable)
{
    const FormatInfo* info = FindFormat(format);
    if (info == nullptr)
        return nullptr;
    std::unique_ptr<Surface> made(new Surface(device, kind, *info, width, height));
    // The automatic depth buffer gets a renderbuffer and no system copy, whatever lockable says.
    if (kind == Kind::kAutoDepthStencil) {
        device.MakeCurrent();
        made->m_renderbuffer = AllocateGlRenderbuffer(*info, width, height);
        if (made->m_renderbuffer == 0)
            return nullptr;
    } else {
        if (!made->AllocateGpuTexture())
            return nullptr;
        if (lockable)
            made->AllocateSystemCopy();
    }
    return made;
}

// A reference to a level or to a swap chain surface keeps its whole owner alive, and the count
// returned is the owner's.
ULONG Surface::AddRef()
{
    return m_owner != nullptr ? m_owner->AddRef() : Resource::AddRef();
}

ULONG Surface::Release()
{
    return m_owner != nullptr ? m_owner->Release() : Resource::Release();
}

// Binding a level has to keep the entire texture alive, so the texture counts it. A surface owned
// by the device needs no count.
void Surface::Bind()
{
    if (m_container != nullptr)
        m_container->Bind();
    else if (m_owner == nullptr)
        Resource::Bind();
}

void Surface::Unbind()
{
    if (m_container != nullptr)
        m_container->Unbind();
    else if (m_owner == nullptr)
        Resource::Unbind();
}

D3DPOOL Surface::SurfacePool() const
{
    return m_container != nullptr ? m_container->Pool() : Pool();
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (desc == nullptr)
        return D3DERR_INVALIDCALL;
    DWORD usage = 0;
    switch (m_kind) {
    case Kind::kTextureLevel: usage = m_container->Usage(); break;
    case Kind::kRenderTarget:
    case Kind::kBackBuffer: usage = D3DUSAGE_RENDERTARGET; break;
    case Kind::kDepthStencil:
    case Kind::kAutoDepthStencil: usage = D3DUSAGE_DEPTHSTENCIL; break;
    case Kind::kOffscreenPlain: break;
    }
    *desc = {m_info->format, D3DRTYPE_SURFACE, usage, SurfacePool(), D3DMULTISAMPLE_NONE, 0, m_width, m_height};
    return D3D_OK;
}

uint8_t* Surface::Bytes()
{
    // The flag is cleared only after the read-back, and m_bytes must already have its full size,
    // as ReadGpu fills a whole level.
    if (m_systemCopyStale) {
        ReadGpu(m_bytes.data(), m_pitch);
        m_systemCopyStale = false;
    }
    return m_bytes.data();
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    const RECT whole = {0, 0, static_cast<LONG>(m_width), static_cast<LONG>(m_height)};
    const RECT area = rect != nullptr ? *rect : whole;
    // One lock at a time, because there is a single m_lockedRect for UnlockRect to upload.
    if (locked == nullptr || m_locked || !(HasSystemCopy() || m_copyAtFirstLock) ||
        !RectInside(area, m_width, m_height)) {
        PlatformLog("d3d9: LockRect refused (%s)", m_locked ? "locked already" : "not lockable or bad rectangle");
        return D3DERR_INVALIDCALL;
    }
    OwnerDevice().MakeCurrent();
    if (!HasSystemCopy()) {
        AllocateSystemCopy();
        m_systemCopyStale = true; // Bytes() reads the GPU's pixels into it
    }
    uint8_t* bytes = Bytes();
    // Compressed formats are addressed in blocks of 4 x 4 pixels, with bytes per block: left 4,
    // top 8 is column 1 of block row 2.
    const UINT row = m_info->compressed ? area.top / 4 : area.top;
    const UINT column = m_info->compressed ? area.left / 4 : area.left;
    locked->Pitch = static_cast<INT>(m_pitch);
    locked->pBits = bytes + static_cast<size_t>(row) * m_pitch + static_cast<size_t>(column) * m_info->bytes;
    m_locked = true;
    m_lockedReadOnly = (flags & D3DLOCK_READONLY) != 0;
    // UploadPixels writes compressed levels whole, so the entire level is recorded even if a part
    // was locked. This also makes left and top 0 in UnlockRect, whose offset is counted in pixels.
    m_lockedRect = m_info->compressed ? whole : area;
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    // A read-only lock changed nothing, and a surface without a texture has the system copy as its
    // only storage.
    if (m_texture != 0 && !m_lockedReadOnly) {
        OwnerDevice().MakeCurrent();
        const RECT& r = m_lockedRect;
        UploadPixels(OwnerDevice().Gl(), m_texture, GlLevel(), *m_info, r,
                     m_bytes.data() + static_cast<size_t>(r.top) * m_pitch + static_cast<size_t>(r.left) * m_info->bytes,
                     m_pitch);
    }
    return D3D_OK;
}

// source points at the first pixel of rect, not of the surface, so only the destination is offset
// by rect.
void Surface::Write(const uint8_t* source, UINT sourcePitch, const RECT& rect)
{
    OwnerDevice().MakeCurrent();
    // Compressed surfaces are written whole (rect.left and rect.top are 0).
    const UINT rowBytes = m_info->compressed ? RowPitch(*m_info, rect.right - rect.left)
                                             : static_cast<UINT>(rect.right - rect.left) * m_info->bytes;
    const UINT rows = RowCount(*m_info, rect.bottom - rect.top);
    // Bytes() first refreshes a stale copy. Otherwise a later read-back would be skipped or the
    // pixels outside rect would stay old.
    if (HasSystemCopy()) {
        uint8_t* bytes = Bytes();
        for (UINT y = 0; y < rows; ++y)
            std::memcpy(bytes + static_cast<size_t>(rect.top + y) * m_pitch + static_cast<size_t>(rect.left) * m_info->bytes,
                        source + static_cast<size_t>(y) * sourcePitch, rowBytes);
    }
    if (m_texture != 0)
        UploadPixels(OwnerDevice().Gl(), m_texture, GlLevel(), *m_info, rect, source, sourcePitch);
}

// Reads the whole level, so destination needs room for every row at the given pitch.
void Surface::ReadGpu(uint8_t* destination, UINT pitch)
{
    OwnerDevice().MakeCurrent();
    ReadPixels(OwnerDevice().Gl(), m_texture, GlLevel(), *m_info, destination, pitch);
}

} // namespace platform::d3d9
