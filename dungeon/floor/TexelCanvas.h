// A picture painted in memory and sent to a one-level texture at once: the
// device's fills each cost a pass over the whole target, so a fill per tile
// of a floor grew with the square of its area. The minimap and its fog mask
// are painted this way.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"

template <typename Texel, D3DFORMAT kFormat>
class TexelCanvas {
public:
    TexelCanvas(UINT width, UINT height) : m_width(width), m_height(height), m_texels(size_t{width} * height, 0) {}

    // The rectangle from (left, top) to (right, bottom), exclusive, cut to
    // the picture.
    void Fill(int left, int top, int right, int bottom, Texel texel)
    {
        const int x0 = std::max(left, 0), x1 = std::min(right, static_cast<int>(m_width));
        const int y0 = std::max(top, 0), y1 = std::min(bottom, static_cast<int>(m_height));
        for (int y = y0; y < y1; ++y)
            std::fill_n(&m_texels[static_cast<size_t>(y) * m_width + static_cast<size_t>(x0)], std::max(x1 - x0, 0),
                        texel);
    }

    // Fails for a texture of another format or size.
    HRESULT SendTo(D3DTexture* texture) const
    {
        IDirect3DDevice9* device = D3D_CurrentDevice();
        IDirect3DTexture9* staging = nullptr;
        D3DSURFACE_DESC desc;
        if (device == nullptr || texture == nullptr || texture->m_texture == nullptr ||
            FAILED(texture->m_texture->GetLevelDesc(0, &desc)) || desc.Format != kFormat || desc.Width != m_width ||
            desc.Height != m_height)
            return E_FAIL;
        HRESULT result =
            device->CreateTexture(m_width, m_height, 1, 0, kFormat, D3DPOOL_SYSTEMMEM, &staging, nullptr);
        if (FAILED(result))
            return result;
        D3DLOCKED_RECT locked;
        result = staging->LockRect(0, &locked, nullptr, 0);
        if (SUCCEEDED(result)) {
            for (UINT y = 0; y < m_height; ++y)
                std::memcpy(static_cast<char*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                            &m_texels[size_t{y} * m_width], size_t{m_width} * sizeof(Texel));
            staging->UnlockRect(0);
            result = texture->Restore(staging);
        }
        staging->Release();
        return result;
    }

private:
    UINT m_width, m_height;
    std::vector<Texel> m_texels;
};
