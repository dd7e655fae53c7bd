/*
 * Loads a model, turns it sideways and offers it to the effects as the first boss mesh through a
 * global pointer and a plain function. The constructor sets both and the destructor clears both,
 * so only one loaded StripModel may exist at a time. After a failed load the pointer stays null,
 * and stepping, drawing and destruction do nothing.
 */
#include "tools/effectview/StripModel.h"

#include "effects/BossMesh.h"
#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DObject.h"
#include "engine/gfx/D3DTexture.h"

namespace {

// The boss answer is a plain function: it reads the one model a strip shows.
D3DObject* g_shownModel = nullptr;

D3DObject* ShownModel() { return g_shownModel; }

} // namespace

StripModel::StripModel(const std::string& name)
{
    char path[MAX_PATH];
    if (BuildDataPath(path, kAssetMesh, name.c_str()) == nullptr ||
        FAILED(D3D_LoadObject(path, &m_model, D3DXMESH_MANAGED))) {
        m_model = nullptr;
        return;
    }
    // Models face -z; turned to face +x, what it breathes crosses the strip.
    m_model->rotation[1] = -1.5707964f;
    // The rotation was written straight into the object, so the change has to be flagged by hand.
    m_model->flags |= D3DObject::kTransformChanged;
    if (m_model->controller != nullptr)
        m_model->SetAnimation(0, 0.0);
    m_model->Update(0.0);
    g_shownModel = m_model;
    SetFirstBossMeshQuery(ShownModel);
}

StripModel::~StripModel()
{
    if (m_model == nullptr)
        return;
    // The answer is withdrawn before the release, so that no effect is handed a freed model.
    SetFirstBossMeshQuery(nullptr);
    g_shownModel = nullptr;
    m_model->Release();
}

void StripModel::Step(double step)
{
    if (m_model != nullptr)
        m_model->Update(step);
}

void StripModel::Draw()
{
    if (m_model == nullptr)
        return;
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
    light.Direction = {0.5f, -0.7f, 0.5f};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0xFF909090);
    // The model is drawn opaque, whatever blending an earlier frame left on.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    m_model->Render(-1);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->LightEnable(0, FALSE);
    D3D_SetTexture(g_D3DApplication, 0, nullptr);
}
