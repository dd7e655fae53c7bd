// modelview MODEL [--side FILE] --out PNG: loads MODEL as a field map with
// its side file (MODEL's own ".txt" when not given), draws every material
// through the NormalMap effect under one directional light, with the camera
// before the model's bounding sphere, and writes the picture.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/D3DTexture.h"
#include "platform/d3d9/SurfaceCapture.h"
#include "render/FieldMap.h"
#include "render/FieldMaterialBuild.h"
#include "render/MaterialEffect.h"
#include "core/Settings.h"
#include "tools/common/HeadlessDevice.h"

namespace {

constexpr UINT kWidth = 640;
constexpr UINT kHeight = 480;

// Owns the effect and the loaded normal maps. It is a local of View, so its destructor gives them
// back before main releases the device.
struct Viewer {
    MaterialEffect effect;
    std::map<std::string, D3DTexture*> normalMaps;  // by path, loaded once

    ~Viewer()
    {
        for (auto& [path, texture] : normalMaps) {
            if (texture != nullptr)
                texture->Release();
        }
        effect.Release();
    }

    // Gives the normal map named by the material's side data, its path built with the decal's file
    // name, or null when there is no name, no decal or no usable path. The texture stays owned by
    // the viewer, so callers must not release it.
    IDirect3DBaseTexture9* NormalMap(const SFieldMaterialExtend& extend, const char* besidePath)
    {
        char path[260];
        if (extend.normalMapTexture.empty() || besidePath == nullptr ||
            !MakeTexturePath(path, extend.normalMapTexture.c_str(), sizeof(path), besidePath))
            return nullptr;
        // The entry is added before loading, so a load that leaves it null is not tried again for
        // the next material with that path.
        auto [found, added] = normalMaps.try_emplace(path, nullptr);
        if (added)
            D3D_LoadTexture(path, &found->second, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, 0);
        return found->second != nullptr ? found->second->m_texture : nullptr;
    }
};

// Borrowed pointer to View's local viewer. The material routine has no parameter for it, so it
// must be set before models are drawn.
Viewer* g_Viewer = nullptr;

// Draws one material's subset of the mesh. Returns 1 after drawing, or 0 when the technique cannot
// be set, in which case nothing is drawn and EndTechnique is not called.
int DrawThroughEffect(CModel&, XMeshContainer* container, SModelMaterial& entry, void*)
{
    // One index serves the texture, the material and the mesh subset, so the three must stay in
    // step.
    const auto index = static_cast<DWORD>(entry.materialIndex);
    D3DTexture* decal = container->textures[index];
    IDirect3DBaseTexture9* normalMap =
        g_Viewer->NormalMap(*entry.extend, decal != nullptr ? decal->m_fileName.c_str() : nullptr);
    // Both the material's flag and a loaded texture are needed; a flagged material whose normal
    // map is absent falls back to the default technique.
    const int32_t kind = normalMap != nullptr && (entry.flags & kMaterialNormalMap) != 0 ? kTechniqueNormalMap
                                                                                       : kTechniqueDefault;
    MaterialEffect& effect = g_Viewer->effect;
    if (FAILED(effect.SetMaterialTechnique(kind)))
        return 0;
    g_D3DApplication->m_device->SetMaterial(&container->pMaterials[index].MatD3D);
    effect.SetProjection();
    effect.SetParameters(decal != nullptr ? decal->m_texture : nullptr, normalMap, nullptr, nullptr, 0, 0,
                         entry.extend->normalMapValue);
    container->MeshData.pMesh->DrawSubset(index);
    effect.EndTechnique();
    return 1;
}

void SetScene(const ModelExtension& extension)
{
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    // An empty radius becomes 1, since with 0 the eye would coincide with the target and the depth
    // range would collapse.
    const float r = extension.radius > 0 ? extension.radius : 1.0f;
    const D3DVECTOR target{extension.centre.x, extension.centre.y, extension.centre.z};
    // All distances scale with the radius, so models of different size fill the picture alike. For
    // a radius of 2 the eye stands 1.6 above and 5 before the centre, about 5.25 away.
    const D3DVECTOR eye{target.x, target.y + r * 0.8f, target.z - r * 2.5f}, up{0, 1, 0};
    D3D_SetLookAt(&eye, &target, &up);
    D3D_SetPerspective(0.8f, static_cast<float>(kWidth) / kHeight, r * 0.05f, r * 10.0f);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Specular = {1, 1, 1, 1};
    // Points down and away from the eye, so the faces turned to the camera receive light.
    light.Direction = {0.3f, -1.0f, 0.5f};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0xFF404040);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
}

// Loads the effect first, then the map, draws one frame and writes it. Returns 0, or 1 with a
// message when an effect, model or picture fails.
int View(const char* model, const char* side, const char* out)
{
    Viewer viewer;
    g_Viewer = &viewer;
    const std::string effectPath = TAMARO_EFFECTS_DIR "/NormalMap.fx";
    if (FAILED(viewer.effect.Load(effectPath.c_str()))) {
        std::fprintf(stderr, "modelview: cannot load %s\n", effectPath.c_str());
        return 1;
    }
    // Put in place before the map loads, so the same routine is there for both building and
    // drawing.
    g_FieldMaterialRoutines = {DrawThroughEffect, DrawThroughEffect, DrawThroughEffect, nullptr};
    auto* map = new CFieldMap;
    if (!map->Load(model, side, nullptr, nullptr, false)) {
        std::fprintf(stderr, "modelview: cannot load %s\n", model);
        // The map was made with new before loading, so a failed load must still give it back.
        map->Release();
        return 1;
    }
    SetScene(map->Model()->Data()->extension);
    map->Model()->Update(0, 0, nullptr);
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
    device->BeginScene();
    // Runs through the blend codes in ascending order, from 0 to kModelBlendCodes - 1, within one
    // scene.
    for (int32_t blend = 0; blend < kModelBlendCodes; ++blend)
        DrawModels(blend, kAllLayers, 0xFFFFFFFF, nullptr);
    device->EndScene();
    // The result is kept until the map is released, so a failed write takes the same clean-up
    // path.
    const bool written = platform::d3d9::WriteBackBufferPng(device, out);
    map->Release();
    if (!written) {
        std::fprintf(stderr, "modelview: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* model = nullptr;
    const char* side = "*";
    const char* out = nullptr;
    // Cleared by an unknown option, a second model name, or --side or --out as the last word with
    // no value after it. A repeated option keeps its last value.
    bool understood = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--side") == 0 && i + 1 < argc)
            side = argv[++i];
        else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (model == nullptr && argv[i][0] != '-')
            model = argv[i];
        else
            understood = false;
    }
    if (!understood || model == nullptr || out == nullptr) {
        std::fprintf(stderr, "usage: modelview MODEL [--side FILE] --out PNG\n");
        return 2;
    }
    // The effect, textures and map all need the device, so it comes before View and is released
    // only after View has returned.
    if (!MakeHeadlessDevice(kWidth, kHeight, true)) {
        std::fprintf(stderr, "modelview: no device\n");
        return 1;
    }
    g_ShaderEnable = 1;
    const int status = View(model, side, out);
    ReleaseHeadlessDevice();
    return status;
}
