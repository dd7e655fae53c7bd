// Draws a test scene through the Direct3D layer headless and writes it to a
// PNG: a shaded background, a textured and tinted quad, blended quads and a
// lit, fogged triangle fan in perspective.
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/SurfaceCapture.h"

namespace {

constexpr UINT kWidth = 320;
constexpr UINT kHeight = 240;

// The members must keep the order and sizes that kScreenFvf declares, because the device reads the
// array as raw bytes.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Carries no colour of its own; the lit colour comes from the material set in DrawLitFan.
struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
};

// Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift makes edges fall
// between pixels. Left 16 and right 112 become 15.5 and 111.5, which covers pixels 16 to 111
// exactly. The corners run in strip order, two triangles sharing the diagonal.
void DrawQuad(IDirect3DDevice9* device, float left, float top, float right, float bottom, D3DCOLOR topColor,
              D3DCOLOR bottomColor)
{
    const ScreenVertex quad[4] = {
        {left - 0.5f, top - 0.5f, 0, 1, topColor, 0, 0},
        {right - 0.5f, top - 0.5f, 0, 1, topColor, 1, 0},
        {left - 0.5f, bottom - 0.5f, 0, 1, bottomColor, 0, 1},
        {right - 0.5f, bottom - 0.5f, 0, 1, bottomColor, 1, 1},
    };
    device->SetFVF(kScreenFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
}

// Returns null when the texture cannot be created; otherwise the caller owns the reference and
// must release it.
IDirect3DTexture9* MakeChecker(IDirect3DDevice9* device)
{
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)))
        return nullptr;
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < 16; ++y) {
        // Pitch counts bytes and may be larger than 16 pixels' worth, so the row is found in bytes
        // before the cast.
        auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        // Squares are 4 texels wide: (5, 2) gives 1 + 0, odd and white, while (5, 6) gives 1 + 1,
        // even and grey.
        for (int x = 0; x < 16; ++x)
            row[x] = ((x / 4 + y / 4) % 2) ? 0xFFFFFFFF : 0xFF404040;
    }
    texture->UnlockRect(0);
    return texture;
}

void DrawLitFan(IDirect3DDevice9* device)
{
    // A cone of 24 faces around the y axis, lit from the upper left, in fog.
    std::vector<LitVertex> fan = {{0.0f, 1.2f, 0.0f, 0.0f, 1.0f, 0.0f}};
    // The 25th rim point repeats the first to close the cone. With the apex that makes 26
    // vertices, hence size - 2 = 24 triangles.
    for (int i = 0; i <= 24; ++i) {
        const float angle = static_cast<float>(i) * 6.2831853f / 24.0f;
        const float x = std::cos(angle);
        const float z = std::sin(angle);
        // The factors 0.8 and 0.6 give a normal of length 1 (0.64 + 0.36), so the lighting needs
        // no normalising.
        fan.push_back({x, -0.6f, z, x * 0.8f, 0.6f, z * 0.8f});
    }
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    D3DMATRIX view = identity;
    // Pushes the cone 4 units away from the eye, so its depth runs from 3 to 5.
    view._42 = -0.2f;
    view._43 = 4.0f;
    D3DMATRIX projection{};
    const float yScale = 1.0f / std::tan(0.4f);
    // The product with yScale is taken first, in float; kHeight / kWidth alone would be an integer
    // division giving 0.
    projection._11 = yScale * kHeight / kWidth;
    projection._22 = yScale;
    // Maps depth 1 to 0 and depth 20 to 1: at 20, (20 * 20/19 - 20/19) / 20 = 1.
    projection._33 = 20.0f / 19.0f;
    projection._34 = 1.0f;
    projection._43 = -20.0f / 19.0f;
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);

    D3DMATERIAL9 material{};
    material.Diffuse = {0.3f, 0.7f, 1.0f, 1.0f};
    material.Ambient = {0.3f, 0.7f, 1.0f, 1.0f};
    device->SetMaterial(&material);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Direction = {0.6f, -0.5f, 0.6f};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0xFF303030);
    // Over the cone's depth of 3 to 5, the nearest rim is free of fog, the axis at 4 keeps two
    // thirds of its colour and the far rim one third.
    const float fogStart = 3.0f;
    const float fogEnd = 6.0f;
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF203048);
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    // Render states take a DWORD, and these two expect the float's bit pattern; a plain conversion
    // would pass the integer 3 instead.
    device->SetRenderState(D3DRS_FOGSTART, *reinterpret_cast<const DWORD*>(&fogStart));
    device->SetRenderState(D3DRS_FOGEND, *reinterpret_cast<const DWORD*>(&fogEnd));
    // Both sides are drawn, so the winding of the fan does not matter.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, static_cast<UINT>(fan.size() - 2), fan.data(), sizeof(LitVertex));
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
}

int DrawScene(IDirect3DDevice9* device, const char* path)
{
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // The quads lie at depth 0. With the depth buffer off they layer in drawing order and leave it
    // at 1.0, so they cannot hide the cone drawn later.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    DrawQuad(device, 0, 0, kWidth, kHeight, 0xFF102040, 0xFF405080);

    IDirect3DTexture9* checker = MakeChecker(device);
    device->SetTexture(0, checker);
    // Texture times vertex colour: white squares show the tint FFC080 itself, grey ones about a
    // quarter of it, 403020.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    DrawQuad(device, 16, 16, 112, 112, 0xFFFFC080, 0xFFFFC080);
    // Unbinding drops the device's own reference, so the Release below can free the texture, and
    // the later quads are drawn without it.
    device->SetTexture(0, nullptr);
    if (checker != nullptr)
        checker->Release();

    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Opacity falls from 0xA0 / 255, about 0.63, at the top to about 0.13 at the bottom.
    DrawQuad(device, 64, 64, 160, 128, 0xA0FF4040, 0x20FF4040);
    // Source and target are now simply added, so this quad only brightens the green beneath it and
    // its alpha has no effect.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    DrawQuad(device, 96, 150, 200, 220, 0xFF003000, 0xFF006000);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);

    // With culling off, the depth test is what keeps the cone's far side behind its near side.
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    DrawLitFan(device);
    device->EndScene();

    // The back buffer is read without a Present, after which the DISCARD swap effect would leave
    // its contents undefined.
    if (!platform::d3d9::WriteBackBufferPng(device, path)) {
        std::fprintf(stderr, "gfxshot: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gfxshot OUT.png\n");
        return 2;
    }
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = kWidth;
    parameters.BackBufferHeight = kHeight;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    // DrawScene clears and tests depth, so the device needs this depth buffer.
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24X8;
    IDirect3DDevice9* device = nullptr;
    if (direct3d == nullptr || FAILED(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                                             D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                                             &device))) {
        std::fprintf(stderr, "gfxshot: no Direct3D device (is EGL with Mesa installed?)\n");
        return 1;
    }
    const int status = DrawScene(device, argv[1]);
    device->Release();
    direct3d->Release();
    return status;
}
