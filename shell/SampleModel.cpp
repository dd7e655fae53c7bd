/*
 * Keeps one model from loading to release and draws it in 3D within an otherwise 2D screen.
 * ShowSampleModel loads it; updating and drawing then do nothing unless the model is loaded and
 * the menu screen is up, so the animation stands still while the screen is hidden. Drawing changes
 * device states that the 2D code relies on and puts back the ones it saved.
 */
#include "shell/SampleModel.h"

#include "engine/files/DataPath.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/D3DObject.h"
#include "engine/gfx/D3DTexture.h"
#include "core/GameMode.h"
#include "script/story/layers/Layer.h"

namespace {

// Owned here; null means not loaded.
D3DObject* g_model = nullptr;

void SetCameraAndLight(IDirect3DDevice9* device)
{
    const D3DVECTOR eye{0.0f, 2.0f, -9.0f}, target{0.0f, 1.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    D3D_SetLookAt(&eye, &target, &up);
    const D3DPRESENT_PARAMETERS& screen = g_D3DApplication->m_presentParameters;
    // A back buffer of 1280 by 720 gives about 1.78; a height of 0 falls back to 4:3 instead of
    // dividing by zero.
    const float aspect = screen.BackBufferHeight != 0
                             ? static_cast<float>(screen.BackBufferWidth) / static_cast<float>(screen.BackBufferHeight)
                             : 4.0f / 3.0f;
    const float fieldOfView = 0.785398f;  // 45 degrees
    D3D_SetPerspective(fieldOfView, aspect, 0.1f, 100.0f);

    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
    // The eye looks from z = -9 towards +z, so this light travels to the right, down and away from
    // the viewer.
    light.Direction = {0.5f, -0.5f, 1.0f};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0xFF909090);
}

} // namespace

void ShowSampleModel()
{
    char path[MAX_PATH];
    // With a model already loaded a second call does nothing; loading again would lose the pointer
    // to the first.
    if (g_model != nullptr || BuildDataPath(path, kAssetMesh, "turning_bar") == nullptr)
        return;
    if (FAILED(D3D_LoadObject(path, &g_model, D3DXMESH_MANAGED)))
        return;
    // Left of the menu, across from the figure.
    g_model->position[0] = -2.6f;
    // The position is written straight into the field, so the change has to be flagged by hand.
    g_model->flags |= D3DObject::kTransformChanged;
    g_model->SetAnimation(0, 0.0);
}

bool IsSampleShowcaseShown() { return g_GameMode == MODE_ADV && FindLayerSprite("figure") != nullptr; }

void UpdateSampleModel(double step)
{
    if (g_model != nullptr && IsSampleShowcaseShown())
        g_model->Update(step);
}

void DrawSampleModel()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (g_model == nullptr || device == nullptr || !IsSampleShowcaseShown())
        return;
    DWORD depthTest = 0, lighting = 0;
    // Both states are read before SetCameraAndLight, which turns lighting on; read after it, the
    // saved value would be TRUE and the 2D drawing would stay lit.
    device->GetRenderState(D3DRS_ZENABLE, &depthTest);
    device->GetRenderState(D3DRS_LIGHTING, &lighting);
    SetCameraAndLight(device);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    g_model->Render(-1);
    device->SetRenderState(D3DRS_LIGHTING, lighting);
    device->LightEnable(0, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, depthTest);
    D3D_SetTexture(g_D3DApplication, 0, nullptr);
}

void ReleaseSampleModel()
{
    if (g_model != nullptr)
        g_model->Release();
    // Cleared so that a second release is harmless and ShowSampleModel can load the model again.
    g_model = nullptr;
}
