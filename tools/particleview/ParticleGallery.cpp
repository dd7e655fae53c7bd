/*
 * Sets up a fixed scene of effects on a headless device, runs it forward in ticks and copies the
 * back buffer into a picture. DrawParticleGallery drives it: CreateDevice makes the device and
 * camera, AddBillboards and AddModels create the effects, UpdateAllEffects moves them and Render
 * draws them once. The device, the effects, their registry and g_Random are global state, so it
 * clears or restores them before it returns.
 */
#include "tools/particleview/ParticleGallery.h"

#include <cmath>

#include "effects/Registry.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/system/Random.h"
#include "platform/d3d9/SurfaceCapture.h"
#include "render/BBAfter.h"
#include "render/EffectCamera.h"
#include "render/EffectModel.h"
#include "render/Primitive.h"
#include "render/VertexMgr.h"
#include "tools/common/HeadlessDevice.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr int kFramesPerSecond = 30;

bool CreateDevice()
{
    MakeHeadlessDevice(kGalleryWidth, kGalleryHeight);
    if (D3D_CurrentDevice() == nullptr) {
        // An application object can exist without a device. Releasing it here leaves the caller
        // nothing to undo after a false return.
        if (g_D3DApplication != nullptr)
            ReleaseHeadlessDevice();
        return false;
    }
    const D3DVIEWPORT9 viewport{0, 0, kGalleryWidth, kGalleryHeight, 0.0f, 1.0f};
    g_D3DApplication->SetViewport(&viewport);
    const D3DVECTOR eye{0.0f, 1.0f, -8.0f};
    const D3DVECTOR target{0.0f, 0.0f, 0.0f};
    const D3DVECTOR up{0.0f, 1.0f, 0.0f};
    // The cast keeps the aspect ratio at 320 / 240 = 1.33; unsigned division would give 1.
    D3D_SetPerspective(kPi / 4, static_cast<float>(kGalleryWidth) / kGalleryHeight, 1.0f, 100.0f);
    D3D_SetLookAt(&eye, &target, &up);
    return true;
}

// A soft round spot: white, alpha falling from the centre.
D3DTexture* MakeSpotTexture()
{
    constexpr int kSize = 32;
    D3DTexture* texture = nullptr;
    if (FAILED(D3D_CreateTexture(&texture, kSize, kSize, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED)))
        return nullptr;
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(texture->m_texture->LockRect(0, &locked, nullptr, 0))) {
        for (int y = 0; y < kSize; ++y) {
            auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < kSize; ++x) {
                // Pixel centres map into -1..1: x = 0 gives -0.96875 and x = 16 gives 0.03125. At
                // (16, 16) the distance is about 0.044 and alpha 243; in the corners the distance
                // is over 1 and fmax holds alpha at 0.
                const float dx = (x + 0.5f) / kSize * 2 - 1;
                const float dy = (y + 0.5f) / kSize * 2 - 1;
                const float alpha = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
                row[x] = static_cast<D3DCOLOR>(alpha * 255.0f) << 24 | 0xFFFFFF;
            }
        }
        texture->m_texture->UnlockRect(0);
    }
    return texture;
}

SPrimitiveDesc Quad(const D3DXVECTOR3& position, float half, D3DCOLOR color)
{
    SPrimitiveDesc description;
    description.InitBillboard(position, half, half, 0.0f, color, {0.0f, 0.0f, 1.0f, 1.0f});
    return description;
}

// Counts a reference for the billboard, apart from the one DrawParticleGallery releases at the
// end, and registers it. A null texture leaves the billboard plain, which also covers a spot
// texture that could not be made.
CBillboard* Textured(CBillboard* billboard, D3DTexture* texture)
{
    if (texture != nullptr) {
        ++texture->m_references;
        billboard->m_texture = texture;
    }
    return AddBillboard(billboard, false);
}

void AddBillboards(D3DTexture* spot)
{
    // Centred, pivoted to the left, and turning.
    Textured(new CBillboard(Quad({-2.6f, 1.7f, 0.0f}, 0.4f, 0xFFFF8040), 100.0, 0), spot);
    CBillboard* pivoted = Textured(new CBillboard(Quad({-1.2f, 1.7f, 0.0f}, 0.4f, 0xFF40FF80), 100.0, 0), spot);
    // The billboard is already built, so the new value goes into both states to keep its start and
    // its present alike.
    pivoted->m_initial.billboard.pivotX = pivoted->m_current.billboard.pivotX = 1.0f;
    auto* turning = new CBillboard(Quad({0.0f, 1.7f, 0.0f}, 0.5f, 0xFF60A0FF), 100.0, 0);
    turning->m_initial.billboard.halfHeight = turning->m_current.billboard.halfHeight = 0.15f;
    turning->m_angleTrack = {InterpolateScalarRate, LinearEase, {1.5f}, {}};
    Textured(turning, nullptr);

    // Lying across an axis tilted towards the viewer, its top edge turned
    // towards the eye.
    auto* primitive = new CPrimitive(Quad({1.8f, 1.4f, 0.0f}, 0.6f, 0xFFFFD040), 100.0, 0, false,
                                     {0.0f, 0.70710677f, -0.70710677f}, true);
    Textured(primitive, nullptr);

    // Circling while it moves right, dropping copies that fade fast.
    auto* trail = new CBBAfter(Quad({-3.0f, -1.6f, 0.0f}, 0.25f, 0xFFFFFFFF), 100.0, 0);
    trail->m_positionTrack = {InterpolateOrbit, LinearEase, {-1.0f, -1.6f, 0.0f}, {5.0f, 0.5f, 0.0f}};
    trail->m_alphaTrack = {InterpolateScalarEnvelope, LinearEase, {0.0f}, {0.0f}};
    trail->m_lifetime = 4.0;
    // One copy every 0.1 s, each lasting 0.6 s, keeps about six of them behind the trail.
    trail->m_afterimageInterval = 0.1;
    trail->m_afterimageLifetime = 0.6;
    Textured(trail, spot);
}

CEffectModel* Model(const D3DXVECTOR3& position, float scale, D3DCOLOR color)
{
    SPrimitiveDesc description;
    description.InitModel(position, {scale, scale, scale}, 0.0f, color, {0.0f, 0.0f, 1.0f, 1.0f});
    // 4 is the layer of the models and 0 that of the billboards; Render draws just these two.
    return new CEffectModel(description, 100.0, 4);
}

void AddModels()
{
    CEffectModel* band = Model({-0.9f, -0.3f, 1.0f}, 0.9f, 0xFFFF4040);
    // The angles run from 45 to 135 degrees, which leaves off both caps; 0 to kPi gives a whole
    // sphere.
    band->m_model.CreateSphere(16, 4, kPi * 0.25f, kPi * 0.75f);
    band->m_model.SetColorGradient(D3DXCOLOR(0xFFFF2020), D3DXCOLOR(0xFFFFFF40), LinearEase);
    band->m_angleTrack = {InterpolateScalarRate, LinearEase, {1.0f}, {}};

    CEffectModel* cone = Model({1.0f, -1.4f, 1.0f}, 1.0f, 0xFF2040FF);
    cone->m_model.CreateCylinder(16, 3, 0.7f, 0.0f);
    cone->m_model.SetColorGradient(D3DXCOLOR(0xFF2040FF), D3DXCOLOR(0xFFFFFFFF), SqrtEase);
    cone->m_cullFlag = 1;

    // Only the half below its centre is kept.
    CEffectModel* clipped = Model({0.2f, -1.5f, -1.0f}, 0.5f, 0xFFC060FF);
    clipped->m_model.CreateSphere(12, 6, 0.0f, kPi);
    clipped->m_clipFlag = 1;
    // Points with -y - 1.5 >= 0 are kept, that is y <= -1.5, the height of the model's centre: y =
    // -1.8 gives 0.3 and stays, y = -1.2 gives -0.3 and is cut.
    clipped->m_clipPlane = D3DXPLANE(0.0f, -1.0f, 0.0f, -1.5f);

    C3DModel shattered;
    shattered.m_color = 0xFF40FF40;
    if (shattered.CreateSphere(8, 4, 0.0f, kPi)) {
        D3DXMATRIX scaling, translation;
        D3DXMatrixScaling(&scaling, 0.6f, 0.6f, 0.6f);
        D3DXMatrixTranslation(&translation, 2.6f, -0.2f, 1.0f);
        // D3DX multiplies row vectors, so the scaling acts first. The other way round, the offset
        // 2.6 would shrink to 1.56.
        const D3DXMATRIX world = scaling * translation;
        shattered.Shatter("", 3.0, 1.2f, 0, &world, nullptr);
    }
}

void Render()
{
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF182030, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    // Quads and shards show both faces.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    BeginEffectDraw();
    // The models go first so that the translucent billboards blend over them.
    DrawEffectLayer(4, 0xFFFFFFFF, true);
    DrawEffectLayer(0, 0xFFFFFFFF, true);
    EndEffectDraw();
    device->EndScene();
}

} // namespace

bool DrawParticleGallery(double time, platform::RgbaImage* picture)
{
    if (!CreateDevice())
        return false;
    // A fixed seed gives the same random numbers, and so the same shards, on each run; the
    // caller's generator state is put back at the end.
    const CRandom savedRandom = g_Random;
    g_Random = {123456789, 362436069, 521288629, 88675123};
    bool drawn = false;
    {
        InstallEffectRegistry();
        D3DTexture* spot = MakeSpotTexture();
        AddBillboards(spot);
        AddModels();
        // A time of 1 gives 30 steps of 1/30 s. Each step is time / frames long, so the steps add
        // up to time even between frames: 0.99 gives 30 steps of 0.033. Below half a frame the
        // count is 0 and the loop, with its division, is skipped.
        const int frames = static_cast<int>(std::lround(time * kFramesPerSecond));
        UpdateAllEffects(0.0);
        for (int i = 0; i < frames; ++i)
            UpdateAllEffects(time / frames);
        Render();
        IDirect3DSurface9* back = nullptr;
        if (SUCCEEDED(g_D3DApplication->m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) {
            drawn = SUCCEEDED(platform::d3d9::CaptureSurface(g_D3DApplication->m_device, back, picture));
            back->Release();
        }
        // The effects go before the texture they refer to, and both before the device that made
        // them.
        ClearAllEffects();
        SetEffectRegistry(nullptr);
        if (spot != nullptr)
            spot->Release();
    }
    g_Random = savedRandom;
    ReleaseHeadlessDevice();
    return drawn;
}
