/*
 * Implements the drawing interface on the application's Direct3D 9 device, with one shared object
 * handed out by GetDeviceOverlaySink. SetBlend and RestoreBlend work as a pair around a stretch of
 * drawing and share the saved factors. Both look the device up at each call and do nothing when
 * there is none.
 */
#include "dungeon/hud/OverlaySink.h"

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DFont.h"
#include "engine/gfx/D3DTexture.h"

namespace {

class DeviceOverlaySink final : public OverlaySink {
public:
    void SetBlend(DWORD source, DWORD dest) override
    {
        IDirect3DDevice9* device = Device();
        if (device == nullptr)
            return;
        // Only the first SetBlend of a stretch saves; later ones would otherwise record the
        // overlay's own factors. If either read fails, nothing counts as saved.
        if (!m_saved) {
            m_saved = SUCCEEDED(device->GetRenderState(D3DRS_SRCBLEND, &m_savedSource)) &&
                      SUCCEEDED(device->GetRenderState(D3DRS_DESTBLEND, &m_savedDest));
        }
        device->SetRenderState(D3DRS_SRCBLEND, source);
        device->SetRenderState(D3DRS_DESTBLEND, dest);
    }

    void RestoreBlend() override
    {
        IDirect3DDevice9* device = Device();
        if (device != nullptr && m_saved) {
            device->SetRenderState(D3DRS_SRCBLEND, m_savedSource);
            device->SetRenderState(D3DRS_DESTBLEND, m_savedDest);
        }
        // Cleared so that the next SetBlend captures the factors in force by then.
        m_saved = false;
    }

    void Quad(D3DTexture* texture, const float dest[4], const float source[4], D3DCOLOR color) override
    {
        D3DTexture::DrawQuad(texture, dest, source, color);
    }

    void Band(float left, float top, float right, float bottom, D3DCOLOR topColor, D3DCOLOR bottomColor) override
    {
        struct BandVertex {
            float x, y, z, rhw;
            D3DCOLOR color;
            float u, v;
        };
        // Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift lines the
        // edges up with pixel borders. The corner order makes two triangles of a strip.
        const BandVertex strip[4] = {
            {left - 0.5f, top - 0.5f, 0.0f, 1.0f, topColor, 0.0f, 0.0f},
            {right - 0.5f, top - 0.5f, 0.0f, 1.0f, topColor, 0.0f, 0.0f},
            {left - 0.5f, bottom - 0.5f, 0.0f, 1.0f, bottomColor, 0.0f, 0.0f},
            {right - 0.5f, bottom - 0.5f, 0.0f, 1.0f, bottomColor, 0.0f, 0.0f},
        };
        D3DTexture::DrawPrimitive(nullptr, D3DPT_TRIANGLESTRIP, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 2, strip,
                                  sizeof(BandVertex));
    }

    void Text(D3DFont* font, int x, int y, const char* text, D3DCOLOR color) override
    {
        // The colour is stored on the font itself and stays there after the draw.
        font->m_defaultColor = color;
        font->Draw(x, y, text, nullptr, FALSE);
    }

private:
    static IDirect3DDevice9* Device() { return g_D3DApplication != nullptr ? g_D3DApplication->m_device : nullptr; }

    bool m_saved = false;
    DWORD m_savedSource = 0;
    DWORD m_savedDest = 0;
};

} // namespace

OverlaySink& GetDeviceOverlaySink()
{
    static DeviceOverlaySink sink;
    return sink;
}
