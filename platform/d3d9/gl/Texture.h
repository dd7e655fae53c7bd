// A 2D texture with its chain of levels, each a Surface.
#pragma once

#include <memory>
#include <vector>

#include "platform/d3d9/gl/Formats.h"
#include "platform/d3d9/gl/Resource.h"

namespace platform::d3d9 {

class Surface;

class Texture final : public Resource<IDirect3DTexture9> {
public:
    // levels 0 makes the full chain down to 1 x 1.
    static HRESULT Create(Device& device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, Texture** texture);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_levels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    GLuint GlName() const { return m_texture; }
    DWORD Usage() const { return m_usage; }
    const FormatInfo& Info() const { return *m_info; }
    Surface& Level(UINT level) { return *m_levels[level]; }

private:
    Texture(Device& device, const FormatInfo& info, DWORD usage, D3DPOOL pool);
    ~Texture() override;

    const FormatInfo* m_info;
    DWORD m_usage;
    GLuint m_texture = 0;
    std::vector<std::unique_ptr<Surface>> m_levels;
};

// The number of levels of a full chain for that size.
UINT FullChainLevels(UINT width, UINT height);

} // namespace platform::d3d9
