/*
 * Creates 2D textures for the Direct3D 9 interface on top of OpenGL and hands out their levels.
 * Create checks the request, allocates one GL texture for the default and managed pools, then
 * wraps each level in a Surface that shares that GL name. Description and lock calls check the
 * level index and pass on to the Surface. The texture owns its levels, and references to a level
 * are counted on the texture, so the two live and die together.
 */
#include "platform/d3d9/gl/Texture.h"

#include <algorithm>

#include "platform/d3d9/gl/GlTextures.h"
#include "platform/d3d9/gl/Surface.h"
#include "platform/os/PlatformLog.h"

namespace platform::d3d9 {

constexpr UINT kMaxTextureSize = 8192;

// Counts the halvings of the longer side down to 1, plus the first level: 256 x 64 gives 9 levels,
// for 256, 128, 64, 32, 16, 8, 4, 2 and 1.
UINT FullChainLevels(UINT width, UINT height)
{
    UINT levels = 1;
    for (UINT size = std::max(width, height); size > 1; size /= 2)
        ++levels;
    return levels;
}

Texture::Texture(Device& device, const FormatInfo& info, DWORD usage, D3DPOOL pool)
    : Resource(device, pool), m_info(&info), m_usage(usage)
{
}

Texture::~Texture()
{
    // Deleting a GL texture needs the device's context current on this thread.
    OwnerDevice().MakeCurrent();
    m_levels.clear();
    DeleteGlTexture(OwnerDevice().Gl(), m_texture);
}

HRESULT Texture::Create(Device& device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, Texture** texture)
{
    const FormatInfo* info = FindFormat(format);
    const bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
    // Render targets must be in the default pool, and managed textures cannot be dynamic. Depth
    // formats are refused here, and compressed ones need S3TC support in the driver.
    if (texture == nullptr || width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize ||
        info == nullptr || info->depth || (usage & D3DUSAGE_DEPTHSTENCIL) != 0 ||
        (renderTarget && (pool != D3DPOOL_DEFAULT || !info->renderTarget)) ||
        ((usage & D3DUSAGE_DYNAMIC) != 0 && pool == D3DPOOL_MANAGED) || (info->compressed && !device.HasS3tc()) ||
        pool > D3DPOOL_SCRATCH) {
        PlatformLog("d3d9: CreateTexture %ux%u format %u usage 0x%x pool %u refused", width, height,
                    static_cast<unsigned>(format), usage, static_cast<unsigned>(pool));
        return D3DERR_INVALIDCALL;
    }
    const UINT fullChain = FullChainLevels(width, height);
    // Zero asks for the full chain, and a count beyond 1 x 1 is cut to it rather than refused.
    if (levels == 0 || levels > fullChain)
        levels = fullChain;

    device.MakeCurrent();
    auto* made = new Texture(device, *info, usage, pool);
    const bool onGpu = pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED;
    // Only the GPU side of default-pool textures exists, unless the
    // application asked to lock them (dynamic); managed ones copy theirs
    // to system memory when first locked.
    Surface::SystemCopy systemCopy = Surface::SystemCopy::kNow;
    if (pool == D3DPOOL_MANAGED)
        systemCopy = Surface::SystemCopy::kAtFirstLock;
    else if (pool == D3DPOOL_DEFAULT && (usage & D3DUSAGE_DYNAMIC) == 0)
        systemCopy = Surface::SystemCopy::kNone;
    if (onGpu) {
        made->m_texture = AllocateGlTexture(device.Gl(), *info, width, height, levels);
        if (made->m_texture == 0) {
            // No level exists yet, so releasing the first reference is enough to undo the
            // construction, and *texture is left unwritten.
            made->Release();
            PlatformLog("d3d9: no video memory for a %ux%u texture", width, height);
            return D3DERR_OUTOFVIDEOMEMORY;
        }
    }
    for (UINT level = 0; level < levels; ++level) {
        // The shorter side reaches 1 first and must stay there: level 7 of 256 x 64 is 2 x 1, not
        // 2 x 0.
        made->m_levels.push_back(Surface::CreateLevel(*made, made->m_texture, level, std::max(1u, width >> level),
                                                      std::max(1u, height >> level), systemCopy));
    }
    *texture = made;
    return D3D_OK;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    return m_levels[level]->GetDesc(desc);
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (level >= m_levels.size() || surface == nullptr)
        return D3DERR_INVALIDCALL;
    // The caller's reference is taken on the texture, since a level answers for its references
    // through its owner.
    AddRef();
    *surface = m_levels[level].get();
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    return m_levels[level]->LockRect(locked, rect, flags);
}

HRESULT Texture::UnlockRect(UINT level)
{
    if (level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    return m_levels[level]->UnlockRect();
}

} // namespace platform::d3d9
