/*
 * Loads a map with the environment settings stored beside it, and draws it frame by frame.
 * LoadFieldMap builds the mesh path, fills the caller's environment and passes that on to the
 * map's own load. RenderFieldStep applies an environment to the current device before drawing, so
 * the record must be filled by then.
 */
#include "dungeon/FieldScene.h"

#include <cstring>

#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/D3DApplication.h"
#include "effects/Registry.h"
#include "engine/gfx/OverlayStates.h"
#include "engine/gfx/Sprite.h"
#include "engine/system/Log.h"
#include "platform/win32/ShellPath.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "render/field/FieldScene.h"

std::string FieldEnvPath(const char* meshPath)
{
    // The dot is sought in the file name alone, so one in a folder name does not cut the path:
    // "mesh.v2\a" becomes "mesh.v2\a_env.txt".
    const char* dot = std::strrchr(PathFindFileNameA(meshPath), '.');
    const size_t length = dot != nullptr ? static_cast<size_t>(dot - meshPath) : std::strlen(meshPath);
    return std::string(meshPath, length) + "_env.txt";
}

bool LoadMapEnvironment(const char* meshPath, SFieldEnv* environment)
{
    // A load keeps every value its file does not name: the shadow, glare and
    // background of the last map would stay on one whose file has none.
    *environment = SFieldEnv();
    // Whatever a failed load wrote is wiped below, so false comes with plain defaults.
    if (environment->Load(FieldEnvPath(meshPath).c_str()))
        return true;
    *environment = SFieldEnv();
    return false;
}

CFieldMap* LoadFieldMap(const char* name, SFieldEnv* environment)
{
    const std::string meshPath = MakeDataPath(kAssetMapMesh, name);
    // The result is ignored on purpose: a map without an environment file loads with the defaults.
    // The caller's record is overwritten even if the mesh then fails.
    LoadMapEnvironment(meshPath.c_str(), environment);
    auto* map = new CFieldMap;
    if (!map->Load(meshPath.c_str(), "*", environment, nullptr, false)) {
        LogPrintf("LoadFieldMap: %s", meshPath.c_str());
        map->Release();
        return nullptr;
    }
    return map;
}

void UpdateFieldScene(double dt) { UpdateAllModels(dt, nullptr); }

D3DVIEWPORT9 FieldViewport(const RECT* rect)
{
    const D3DPRESENT_PARAMETERS& screen = g_D3DApplication->m_presentParameters;
    if (rect == nullptr)
        return {0, 0, screen.BackBufferWidth, screen.BackBufferHeight, 0.0f, 1.0f};
    // Right and bottom are exclusive: left 10, top 20, right 110, bottom 70 gives 100 by 50.
    return {static_cast<DWORD>(rect->left), static_cast<DWORD>(rect->top),
            static_cast<DWORD>(rect->right - rect->left), static_cast<DWORD>(rect->bottom - rect->top), 0.0f, 1.0f};
}

void RenderFieldStep(const SFieldEnv& environment, const RECT* rect, bool effects)
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return;
    D3DVIEWPORT9 viewport = FieldViewport(rect);
    device->SetViewport(&viewport);
    environment.Apply();
    UpdateSpriteProjection();
    // A stage without scenery is drawn as any other: its background, the
    // floor's models and units, and the effects.
    if (effects)
        BeginEffectDraw();
    DrawFieldScene(nullptr, &environment, rect, nullptr);
    if (effects)
        EndEffectDraw();

    // Set after the scene, so that the states left to the caller do not depend on what was drawn.
    SetOverlayStates(device);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
}
