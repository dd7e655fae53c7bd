// Until the engine's shared texture objects exist, a font texture is a
// managed device texture (which outlives a device reset) and a glyph is one
// pre-transformed quad.
#include "engine/FontTextures.h"

#include "engine/D3DApplication.h"

namespace {

// A D3DTexture pointer is the device's own interface pointer under another type. CreateFontTexture
// casts it one way and this casts it back, so no other kind of pointer may be passed.
IDirect3DTexture9* Interface(D3DTexture* texture) { return reinterpret_cast<IDirect3DTexture9*>(texture); }

// The field order is the one Direct3D lays down for the vertex format set in DrawFontGlyph:
// position with rhw, diffuse colour, one pair of texture coordinates. Change both together.
struct GlyphVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

} // namespace

HRESULT CreateFontTexture(D3DTexture** out, int size, const char*)
{
    *out = nullptr;
    if (g_D3DApplication == nullptr || g_D3DApplication->m_device == nullptr)
        return E_FAIL;
    IDirect3DTexture9* texture = nullptr;
    // One mip level, so level 0, which GetFontTextureSize asks about, is the whole texture.
    const HRESULT result = g_D3DApplication->m_device->CreateTexture(size, size, 1, 0, D3DFMT_A4R4G4B4,
                                                                     D3DPOOL_MANAGED, &texture, nullptr);
    if (SUCCEEDED(result))
        *out = reinterpret_cast<D3DTexture*>(texture);
    return result;
}

void ReleaseFontTexture(D3DTexture* texture) { Interface(texture)->Release(); }

IDirect3DTexture9* GetFontTextureInterface(D3DTexture* texture) { return Interface(texture); }

int GetFontTextureSize(D3DTexture* texture)
{
    D3DSURFACE_DESC desc{};
    Interface(texture)->GetLevelDesc(0, &desc);
    // The width stands for both sides because CreateFontTexture makes the texture square.
    return static_cast<int>(desc.Width);
}

HRESULT DrawFontGlyph(D3DTexture* texture, const RECT& destination, const RECT& source, D3DCOLOR color)
{
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    const float size = static_cast<float>(GetFontTextureSize(texture));
    // Direct3D 9 puts pixel centres on whole coordinates but texel centres on halves. Moving the
    // quad by half a pixel lines them up: at equal scale, with destination left 10 and source left
    // 32, the quad starts at 9.5 and pixel 10 samples texel position 32.5, the middle of a texel.
    const float left = destination.left - 0.5f;
    const float top = destination.top - 0.5f;
    const float right = destination.right - 0.5f;
    const float bottom = destination.bottom - 0.5f;
    const float u0 = source.left / size;
    const float v0 = source.top / size;
    const float u1 = source.right / size;
    const float v1 = source.bottom / size;
    // Strip order: the first three corners make one triangle and the last three the other. With
    // rhw 1 the positions are taken as screen pixels.
    const GlyphVertex quad[4] = {
        {left, top, 0, 1, color, u0, v0},
        {right, top, 0, 1, color, u1, v0},
        {left, bottom, 0, 1, color, u0, v1},
        {right, bottom, 0, 1, color, u1, v1},
    };
    // The first failing call ends the sequence and its result is returned. The texture of stage 0
    // and the vertex format stay set afterwards.
    HRESULT result = device->SetTexture(0, Interface(texture));
    if (SUCCEEDED(result))
        result = device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    if (SUCCEEDED(result))
        result = device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(GlyphVertex));
    return result;
}
