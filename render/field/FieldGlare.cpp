/*
 * Builds the final field picture from the scene target. With a glare target, the scene is first
 * copied into it, then drawn dimmed into the destination, overlaid with enlarged additive copies
 * of the glare, and finally faded back over the result if the environment asks for it; without
 * one, the scene is copied as it is. ComposeGlare sets the blending that AddGlare relies on, so
 * the order of its steps matters. On return only texture addressing is put back to wrap: fog,
 * lighting, specular, depth and alpha test stay off, and the blend state stays as last set.
 */
#include "render/field/FieldGlare.h"

#include <cmath>
#include <cstdint>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"

namespace {

constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
// 0xD9 is 217 of 255, about 0.85, which leaves room for the added light before the colours
// saturate.
constexpr D3DCOLOR kSceneUnderGlare = 0xFFD9D9D9;
constexpr float kTwoPi = 6.28318530717958f;

// The width and height count only when rect is null.
void SetViewport(float width, float height, const RECT* rect)
{
    D3DVIEWPORT9 viewport{0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0.0f, 1.0f};
    if (rect != nullptr)
        viewport = {static_cast<DWORD>(rect->left), static_cast<DWORD>(rect->top),
                    static_cast<DWORD>(rect->right - rect->left), static_cast<DWORD>(rect->bottom - rect->top), 0.0f,
                    1.0f};
    g_D3DApplication->SetViewport(&viewport);
}

void DrawOver(D3DTexture* texture, const RECT& source, const float dest[4], D3DCOLOR colour)
{
    const float texels[4] = {static_cast<float>(source.left), static_cast<float>(source.top),
                             static_cast<float>(source.right), static_cast<float>(source.bottom)};
    D3DTexture::DrawQuad(texture, dest, texels, colour);
}

// Expects additive blending to be on. The intensity is divided among all copies, so where they
// overlap fully the sum is about the intensity, whatever their number.
void AddGlare(D3DTexture* glare, const SFieldEnv& environment, const RECT& rect)
{
    const int type = environment.glareInteger1, count = environment.glareInteger2;
    const float spread = environment.glareReal3, intensity = environment.glareReal1;
    const D3DPRESENT_PARAMETERS& screen = g_D3DApplication->m_presentParameters;
    const float width = static_cast<float>(screen.BackBufferWidth) * spread;
    const float height = static_cast<float>(screen.BackBufferHeight) * spread;
    const float base[4] = {static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.right),
                           static_cast<float>(rect.bottom)};
    // Halos: each copy grows evenly about the centre. With a back buffer 800 wide, spread 0.1 and
    // count 4, the first copy reaches 10 pixels past each side and the last 40. A count of 0 draws
    // nothing, as the loop does not run.
    if (type < 2) {
        const D3DCOLOR grey = GlareGrey(intensity / static_cast<float>(count));
        for (int i = 1; i <= count; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(count);
            const float dest[4] = {base[0] - width * f / 2, base[1] - height * f / 2, base[2] + width * f / 2,
                                   base[3] + height * f / 2};
            D3DTexture::DrawQuad(glare, dest, nullptr, grey);
        }
        return;
    }
    // Multiplied in 64 bits so that two large ints cannot overflow.
    const D3DCOLOR grey = GlareGrey(intensity / static_cast<float>(static_cast<int64_t>(type) * count));
    for (int j = 0; j < type; ++j) {
        // The half step keeps rays off the axes for even splits: four rays point at 45, 135, 225
        // and 315 degrees.
        const float angle = (static_cast<float>(j) + 0.5f) * kTwoPi / static_cast<float>(type);
        for (int i = 1; i <= count; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(count);
            const float dx = std::cos(angle) * width * f, dy = std::sin(angle) * height * f;
            float dest[4] = {base[0], base[1], base[2], base[3]};
            // Only the edge on the ray's side moves, so the copy is stretched that way while its
            // opposite edge stays put.
            dest[dx >= 0 ? 2 : 0] += dx;
            dest[dy >= 0 ? 3 : 1] += dy;
            D3DTexture::DrawQuad(glare, dest, nullptr, grey);
        }
    }
}

} // namespace

// A level of 0.25 gives 64, so 0xFF404040; a NaN fails both tests and gives black.
D3DCOLOR GlareGrey(float level)
{
    DWORD value = 0;
    if (level >= 1.0f)
        value = 255;
    else if (level > 0.0f)
        value = static_cast<DWORD>(level * 255.0f + 0.5f);
    return 0xFF000000 | (value << 16) | (value << 8) | value;
}

void ComposeGlare(D3DTexture* target, const SFieldEnv& environment, const RECT& rect)
{
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    D3DTexture* scene = g_FieldRender.textures[kFieldSceneTarget];
    D3DTexture* glare = g_FieldRender.textures[kFieldGlareTarget];
    // Without clamping, filtering at the borders would blend in texels from the opposite edge.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    if (glare != nullptr) {
        D3D_SetRenderTarget(g_D3DApplication, glare);
        // Set after the target, because changing the render target in Direct3D 9 resets the
        // viewport.
        SetViewport(static_cast<float>(glare->m_width), static_cast<float>(glare->m_height), nullptr);
        const float whole[4] = {0, 0, static_cast<float>(glare->m_width), static_cast<float>(glare->m_height)};
        DrawOver(scene, rect, whole, kWhite);
    }
    D3D_SetRenderTarget(g_D3DApplication, target);
    SetViewport(0, 0, &rect);
    const float over[4] = {static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.right),
                           static_cast<float>(rect.bottom)};
    if (glare != nullptr) {
        // Still opaque, so it replaces what the target held; additive blending starts only
        // afterwards.
        DrawOver(scene, rect, over, kSceneUnderGlare);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        AddGlare(glare, environment, rect);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        const float v = environment.glareReal2;
        // Draws the undimmed scene over the glow with this alpha, so a higher value weakens the
        // glare; 0.5 gives alpha 128.
        if (v > 0) {
            const DWORD alpha = v >= 1 ? 255 : static_cast<DWORD>(v * 255.0f + 0.5f);
            DrawOver(scene, rect, over, (alpha << 24) | 0x00FFFFFF);
        }
    } else {
        DrawOver(scene, rect, over, kWhite);
    }
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
}
