/*
 * Draws one field frame on a Direct3D 9 device. DrawFieldScene fits the off-screen targets, sets
 * baseline states and takes a SceneLook snapshot of lighting and fog, then renders the mirrored
 * and the underwater view into their own textures before the main view. The passes share
 * g_FieldRender: its texture slots decide which passes run, and passFlags is set before
 * DrawFieldModels is called. With a scene target in its slot the main pass lands there, and
 * ComposeGlare then receives the caller's target. The render target found on entry is bound again
 * at the end.
 */
#include "render/field/FieldScene.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "render/FieldMaterialBuild.h"
#include "render/RenderStateRead.h"
#include "render/field/FieldBackground.h"
#include "render/field/FieldGlare.h"
#include "render/field/FieldMirror.h"
#include "render/field/FieldModelPasses.h"
#include "render/field/FieldTargets.h"

namespace {

constexpr D3DCOLOR kOpaqueBlack = 0xFF000000;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr DWORD kClipPlane0 = 1;  // the enable bit of user clip plane 0

// The render-state values the scene reads once and puts back between passes.
struct SceneLook {
    DWORD lighting = 0;
    DWORD ambient = 0;
    DWORD fog = 0;
    DWORD fogColour = 0;
    D3DCOLOR light = kWhite;
};

// Light colours are floats that may lie outside 0..1, so the value is clamped before the cast.
// Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
BYTE ChannelByte(float value) { return static_cast<BYTE>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Taken before the passes, because DrawBackground switches lighting and fog off and needs these
// values to put them back.
SceneLook ReadLook(IDirect3DDevice9* device)
{
    SceneLook look;
    look.lighting = GetRenderStateValue(device, D3DRS_LIGHTING);
    look.ambient = GetRenderStateValue(device, D3DRS_AMBIENT);
    look.fog = GetRenderStateValue(device, D3DRS_FOGENABLE);
    look.fogColour = GetRenderStateValue(device, D3DRS_FOGCOLOR);
    BOOL enabled = FALSE;
    D3DLIGHT9 light{};
    // Light 0 counts only while lighting is on and the light is enabled. Otherwise, or when a
    // query fails, the colour stays white.
    if (look.lighting != 0 && SUCCEEDED(device->GetLightEnable(0, &enabled)) && enabled &&
        SUCCEEDED(device->GetLight(0, &light)))
        look.light = D3DCOLOR_ARGB(ChannelByte(light.Diffuse.a), ChannelByte(light.Diffuse.r),
                                   ChannelByte(light.Diffuse.g), ChannelByte(light.Diffuse.b));
    return look;
}

// Each channel times the intensity, as the ambient colour is scaled.
D3DCOLOR ScaleColour(D3DCOLOR colour, float intensity)
{
    // Full intensity returns the colour bit for bit, with no trip through floats.
    if (intensity == 1.0f)
        return colour;
    D3DCOLOR scaled = 0;
    // Walks the four bytes from blue up to alpha, so alpha is scaled too. 0xFF804020 at intensity
    // 0.5 gives 0x80402010.
    for (int shift = 0; shift < 32; shift += 8) {
        const float value = static_cast<float>((colour >> shift) & 0xFF) / 255.0f * intensity;
        // Capping at 255 keeps a bright channel from spilling into the next byte when it is
        // shifted into place, and a negative intensity ends at 0.
        const DWORD channel = value >= 1.0f ? 255 : static_cast<DWORD>(std::max(0.0f, std::round(value * 255.0f)));
        scaled |= channel << shift;
    }
    return scaled;
}

// A colour of 0 means that none was set, so the clear blends into the fog if there is any. To ask
// for black, pass 0xFF000000, which is not 0.
D3DCOLOR OrFogColour(D3DCOLOR colour, const SceneLook& look)
{
    if (colour != 0)
        return colour;
    return look.fog != 0 ? look.fogColour : kOpaqueBlack;
}

// Direct3D 9 rejects a Clear that names the stencil when the depth buffer has none, so the flag is
// added only where a stencil exists.
DWORD ClearFlags(DWORD flags) { return HasStencilBuffer() ? flags | D3DCLEAR_STENCIL : flags; }

// The texture may not be null; the callers test its slot first.
void WholeTarget(D3DTexture* texture)
{
    D3D_SetRenderTarget(g_D3DApplication, texture);
    const D3DVIEWPORT9 viewport{0, 0, static_cast<DWORD>(texture->m_width), static_cast<DWORD>(texture->m_height),
                                0.0f, 1.0f};
    g_D3DApplication->SetViewport(&viewport);
}

void SetAddress(IDirect3DDevice9* device, DWORD u, DWORD v)
{
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, u);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, v);
}

D3DXVECTOR3 Vector(const D3DVECTOR& v) { return D3DXVECTOR3(v.x, v.y, v.z); }

// Renders the field through a camera mirrored in state.plane. View and projection are saved first
// and put back after the models, since the later passes need the real camera.
void DrawReflection(const SFieldEnv& environment, const SceneLook& look, CFieldMap* map)
{
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    FieldRenderState& state = g_FieldRender;
    WholeTarget(state.textures[kFieldReflectTarget]);
    device->Clear(0, nullptr, ClearFlags(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER),
                  OrFogColour(environment.backgroundColor, look), 1.0f, 0);
    D3DXMATRIX view, projection;
    g_D3DApplication->GetTransform(D3DTS_VIEW, &view);
    g_D3DApplication->GetTransform(D3DTS_PROJECTION, &projection);
    const MirroredCamera mirrored = MirrorFieldCamera(state.plane, state.normal, Vector(g_D3DApplication->m_eye),
                                                      Vector(g_D3DApplication->m_target), projection);
    g_D3DApplication->SetTransform(D3DTS_VIEW, &mirrored.view);
    g_D3DApplication->SetTransform(D3DTS_PROJECTION, &mirrored.projection);
    // The sky is drawn before the clip plane is switched on, so the plane does not cut it. Without
    // a map or model its time stays at 0.
    if (D3DTexture* sky = state.textures[kFieldSkyImage]; sky != nullptr) {
        const double time = map != nullptr && map->Model() != nullptr ? map->Model()->m_time : 0.0;
        DrawSkyPlane(sky, environment, time, look.ambient, look.light, look.fog != 0, look.fogColour);
    }
    // Written again so that the models get the look read at the start of the frame, whatever
    // states the sky drawing left behind.
    device->SetRenderState(D3DRS_LIGHTING, look.lighting);
    device->SetRenderState(D3DRS_AMBIENT, look.ambient);
    device->SetRenderState(D3DRS_FOGENABLE, look.fog);
    // Direct3D keeps points where a x + b y + c z + d >= 0, so only geometry on the positive side
    // of the mirror plane enters the reflection.
    device->SetClipPlane(0, &state.plane.a);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, kClipPlane0);
    state.passFlags = kPassReflect;
    DrawFieldModels(map);
    g_D3DApplication->SetTransform(D3DTS_VIEW, &view);
    g_D3DApplication->SetTransform(D3DTS_PROJECTION, &projection);
    // Left on, the plane would also cut the main pass.
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
}

// Uses the ordinary camera, unlike the reflection, and differs from the main pass by its target,
// its white clear and the clip plane.
void DrawUnderwater(CFieldMap* map)
{
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    FieldRenderState& state = g_FieldRender;
    WholeTarget(state.textures[kFieldUnderTarget]);
    device->Clear(0, nullptr, ClearFlags(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER), kWhite, 1.0f, 0);
    // The flipped normal makes the clip plane keep the side the normal points away from. With
    // normal (0, 1, 0) and a point at y = 10 the plane is (0, -1, 0, 10), which keeps y <= 10.
    const D3DXVECTOR3 down = -state.normal;
    D3DXPLANE plane;
    D3DXPlaneFromPointNormal(&plane, &state.underwaterPoint, &down);
    device->SetClipPlane(0, &plane.a);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, kClipPlane0);
    state.passFlags = kPassUnder;
    DrawFieldModels(map);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
}

// Clears depth and fills the colour behind the models. The clears pass no rectangles, so they
// cover the current viewport, which DrawFieldScene has set to the same rectangle beforehand.
void DrawBackground(const SFieldEnv& environment, const SceneLook& look, const RECT& rect)
{
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    D3DTexture* image = g_FieldRender.textures[kFieldBackgroundImage];
    const float intensity = environment.lightIntensity;
    if (image == nullptr) {
        device->Clear(0, nullptr, ClearFlags(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER),
                      ScaleColour(OrFogColour(environment.backgroundColor, look), intensity), 1.0f, 0);
        return;
    }
    const int form = environment.backgroundForm;
    // Form 3 also clears the colour, so pixels its drawing leaves untouched show the background
    // colour. The other forms clear depth alone and leave the colour to the image.
    if (form == 3) {
        device->Clear(0, nullptr, ClearFlags(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER),
                      ScaleColour(OrFogColour(environment.backgroundColor, look), intensity), 1.0f, 0);
    } else {
        device->Clear(0, nullptr, ClearFlags(D3DCLEAR_ZBUFFER), 0, 1.0f, 0);
    }
    const D3DCOLOR colour = ScaleColour(environment.backgroundColor, intensity);
    // The image replaces what is there instead of blending. With depth test and depth writes off
    // it leaves the cleared depth alone, so the models drawn afterwards end up in front of it at
    // any distance.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    switch (form) {
    case 1:
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
        DrawPanoramaBackground(colour, &rect, image, &environment);
        break;
    case 2:
        SetAddress(device, D3DTADDRESS_MIRROR, D3DTADDRESS_MIRROR);
        DrawSkySphereBackground(image, &environment, &rect, colour);
        break;
    case 3:
        SetAddress(device, D3DTADDRESS_MIRROR, D3DTADDRESS_MIRROR);
        // Fog was switched off above for the image drawing; this form alone gets the scene's own
        // fog setting back before it draws.
        device->SetRenderState(D3DRS_FOGENABLE, look.fog);
        DrawGroundBackground(colour, &rect, image, &environment);
        break;
    default: {
        SetAddress(device, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP);
        // The scales choose how much of the image is stretched over the rectangle: a 512 pixel
        // wide image with backgroundScaleU 0.5 uses columns 0 to 256. Fractions are cut off by the
        // cast.
        const RECT source{0, 0, static_cast<LONG>(static_cast<float>(image->m_imageWidth) * environment.backgroundScaleU),
                          static_cast<LONG>(static_cast<float>(image->m_imageHeight) * environment.backgroundScaleV)};
        image->StretchDraw(&rect, &source, colour);
        break;
    }
    }
    // Undoes what the image drawing changed. Lighting and fog return to the snapshot, while depth
    // test and depth writes are simply switched on for the models. Blending and alpha test stay
    // off, as SetCommonStates had them.
    SetAddress(device, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);
    device->SetRenderState(D3DRS_LIGHTING, look.lighting);
    device->SetRenderState(D3DRS_FOGENABLE, look.fog);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

// Puts the device into a known state before the first pass, so that the frame does not depend on
// what was drawn earlier.
void SetCommonStates(IDirect3DDevice9* device)
{
    SetAddress(device, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    // Takes effect once a draw enables the alpha test: pixels with alpha 96 of 255 or more, about
    // 0.38, are kept.
    device->SetRenderState(D3DRS_ALPHAREF, 96);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    // A disabled stage ends the texture cascade, so only stage 0 contributes until a draw enables
    // stage 1. Its arguments are still set below, ready for that.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    for (DWORD stage = 0; stage < 2; ++stage) {
        device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        // In stage 0 there is no earlier result, so CURRENT stands for the diffuse colour and
        // MODULATE gives texture times diffuse.
        device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    }
}

// The caller's rectangle wins, then the whole scene texture, then the back buffer when drawing
// goes straight to the screen.
RECT DrawRectangle(const RECT* rect, const D3DTexture* scene)
{
    if (rect != nullptr)
        return *rect;
    if (scene != nullptr)
        return RECT{0, 0, scene->m_width, scene->m_height};
    const D3DPRESENT_PARAMETERS& screen = g_D3DApplication->m_presentParameters;
    return RECT{0, 0, static_cast<LONG>(screen.BackBufferWidth), static_cast<LONG>(screen.BackBufferHeight)};
}

const SFieldEnv& DefaultEnvironment()
{
    // Built on first use and kept for the life of the program, so the returned reference stays
    // valid.
    static const SFieldEnv defaults;
    return defaults;
}

} // namespace

int DrawFieldScene(D3DTexture* target, const SFieldEnv* environment, const RECT* rect, CFieldMap* map)
{
    if (g_D3DApplication == nullptr || g_D3DApplication->m_device == nullptr)
        return 0;
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    FieldRenderState& state = g_FieldRender;
    if (map == nullptr && !FieldMaps().empty())
        map = FieldMaps().front();
    // Has to run before the slots are read below, because it can create, replace or release the
    // textures in them. Without an environment the slots stay as an earlier call left them.
    if (environment != nullptr)
        PrepareFieldTargets(environment, map);
    const SFieldEnv& env = environment != nullptr ? *environment : DefaultEnvironment();
    // GetRenderTarget adds a reference, which is released at the end. On failure kept stays null
    // and nothing is restored.
    IDirect3DSurface9* kept = nullptr;
    if (FAILED(device->GetRenderTarget(0, &kept)))
        kept = nullptr;
    // With a scene target the main pass is redirected into it, and the caller's target is written
    // by ComposeGlare instead.
    D3DTexture* sceneTarget = state.textures[kFieldSceneTarget] != nullptr ? state.textures[kFieldSceneTarget] : target;
    SetCommonStates(device);
    const SceneLook look = ReadLook(device);
    const RECT drawRect = DrawRectangle(rect, sceneTarget);

    // Both extra passes bind their own target and viewport, so they come before the main target is
    // bound.
    if (state.textures[kFieldReflectTarget] != nullptr)
        DrawReflection(env, look, map);
    if (state.textures[kFieldUnderTarget] != nullptr)
        DrawUnderwater(map);

    D3D_SetRenderTarget(g_D3DApplication, sceneTarget);
    // The casts to DWORD need a rectangle with left and top not negative and with right and bottom
    // not below them; a negative value would wrap to a huge one.
    const D3DVIEWPORT9 viewport{static_cast<DWORD>(drawRect.left), static_cast<DWORD>(drawRect.top),
                                static_cast<DWORD>(drawRect.right - drawRect.left),
                                static_cast<DWORD>(drawRect.bottom - drawRect.top), 0.0f, 1.0f};
    g_D3DApplication->SetViewport(&viewport);
    DrawBackground(env, look, drawRect);
    state.passFlags = kPassMain;
    DrawFieldModels(map);

    if (state.textures[kFieldSceneTarget] != nullptr)
        ComposeGlare(target, env, drawRect);
    // Called after the glare composite and before the entry target is bound again, so hook drawing
    // still belongs to this frame's output.
    if (g_FieldDrawHook != nullptr)
        g_FieldDrawHook(kHookSceneEnd, kPassMain, nullptr);
    if (kept != nullptr) {
        // SetRenderTarget resets the device viewport to the whole surface, so the application's
        // copy is read back to match it.
        device->SetRenderTarget(0, kept);
        device->GetViewport(&g_D3DApplication->m_viewport);
        kept->Release();
    }
    return 0;
}

void UpdateAllModels(double dt, void* owner)
{
    // With no map listed the owner stays null and is passed on that way.
    if (owner == nullptr && !FieldMaps().empty())
        owner = FieldMaps().front();
    UpdateModels(dt, 0xFFFFFFFF, owner);
    RefreshModelLayers();
}
