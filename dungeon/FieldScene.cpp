#include "dungeon/FieldScene.h"

#include <bit>

#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DCamera.h"
#include "engine/system/Log.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "render/Model.h"

namespace {

// The eye of the environment's camera: (0, 0, -distance) turned by the pitch
// about x, then by the yaw about y, moved to the target.
D3DXVECTOR3 CameraEye(const SFieldEnv& environment)
{
    D3DXMATRIX pitch, yaw, turn;
    D3DXMatrixRotationX(&pitch, environment.cameraPitch);
    D3DXMatrixRotationY(&yaw, environment.cameraYaw);
    D3DXMatrixMultiply(&turn, &pitch, &yaw);
    const D3DXVECTOR3 back(0, 0, -environment.cameraDistance);
    D3DXVECTOR3 eye;
    D3DXVec3TransformCoord(&eye, &back, &turn);
    return eye + D3DXVECTOR3(environment.cameraTarget.x, environment.cameraTarget.y, environment.cameraTarget.z);
}

// Camera, perspective, light, ambient, specular and linear range fog from the
// environment. Stands where SFieldEnv::Apply goes.
void ApplyFieldEnvironment(IDirect3DDevice9* device, const SFieldEnv& environment)
{
    const D3DXVECTOR3 eye = CameraEye(environment);
    const D3DVECTOR target{environment.cameraTarget.x + environment.cameraOffset.x,
                           environment.cameraTarget.y + environment.cameraOffset.y,
                           environment.cameraTarget.z + environment.cameraOffset.z};
    const D3DVECTOR up{0, 1, 0};
    D3D_SetLookAt(&eye, &target, &up);
    D3D_SetPerspective(environment.fieldOfView, environment.aspect, environment.nearZ, environment.farZ);
    device->SetRenderState(D3DRS_LIGHTING, environment.lightOn != 0);
    if (environment.lightOn != 0) {
        device->SetLight(0, &environment.light);
        device->LightEnable(0, TRUE);
    }
    device->SetRenderState(D3DRS_AMBIENT, environment.ambientColor);
    device->SetRenderState(D3DRS_SPECULARENABLE, environment.specularOn != 0);
    device->SetRenderState(D3DRS_FOGENABLE, environment.fogOn != 0);
    if (environment.fogOn == 0)
        return;
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    device->SetRenderState(D3DRS_FOGCOLOR, environment.fogColor);
    device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(environment.fogStart));
    device->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(environment.fogEnd));
}

// How the plain draw blends each blend code it shows; the rest draw as copy.
struct PlainBlend {
    int32_t code;
    BOOL blend;
    DWORD source, destination;
    BOOL depthWrite;
};
constexpr PlainBlend kPlainBlends[] = {
    {0, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, TRUE},
    {1, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, FALSE},
    {2, TRUE, D3DBLEND_ONE, D3DBLEND_ONE, FALSE},
};

// The background colour cleared, then the listed models in one plain pass
// per blend code. Stands where DrawFieldScene goes.
void DrawFieldModelsPlain(IDirect3DDevice9* device, const SFieldEnv& environment)
{
    D3DCOLOR clear = environment.backgroundColor;
    if (clear == 0)
        clear = environment.fogOn != 0 ? environment.fogColor : 0xFF000000;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
    if (FieldMaps().empty())
        return;
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    for (const PlainBlend& blend : kPlainBlends) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, blend.blend);
        device->SetRenderState(D3DRS_SRCBLEND, blend.source);
        device->SetRenderState(D3DRS_DESTBLEND, blend.destination);
        device->SetRenderState(D3DRS_ZWRITEENABLE, blend.depthWrite);
        DrawModels(blend.code, kAllLayers, 0xFFFFFFFF, nullptr);
    }
}

} // namespace

std::string FieldEnvPath(const char* meshPath)
{
    std::string path = meshPath;
    const size_t name = path.find_last_of("\\/");
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && (name == std::string::npos || dot > name))
        path.resize(dot);
    return path + "_env.txt";
}

CFieldMap* LoadFieldMap(const char* name, SFieldEnv* environment)
{
    const std::string meshPath = MakeDataPath(kAssetMapMesh, name);
    if (!environment->Load(FieldEnvPath(meshPath.c_str()).c_str()))
        *environment = SFieldEnv();
    auto* map = new CFieldMap;
    if (!map->Load(meshPath.c_str(), "*", environment, nullptr, false)) {
        LogPrintf("LoadFieldMap: %s", meshPath.c_str());
        map->Release();
        return nullptr;
    }
    return map;
}

void UpdateFieldScene(double dt)
{
    UpdateModels(dt, 0xFFFFFFFF, nullptr);
    RefreshModelLayers();
}

void RenderFieldStep(const SFieldEnv& environment, const RECT* rect)
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return;
    const D3DPRESENT_PARAMETERS& screen = g_D3DApplication->m_presentParameters;
    D3DVIEWPORT9 viewport{0, 0, screen.BackBufferWidth, screen.BackBufferHeight, 0.0f, 1.0f};
    if (rect != nullptr) {
        viewport.X = static_cast<DWORD>(rect->left);
        viewport.Y = static_cast<DWORD>(rect->top);
        viewport.Width = static_cast<DWORD>(rect->right - rect->left);
        viewport.Height = static_cast<DWORD>(rect->bottom - rect->top);
    }
    device->SetViewport(&viewport);
    ApplyFieldEnvironment(device, environment);
    DrawFieldModelsPlain(device, environment);

    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
}
