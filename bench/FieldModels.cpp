// 100 field models of 8 materials each drawn on the recording device, in
// mesh order (DrawModels) and sorted by depth (DrawModelsSorted): the goal
// for Sorted / MeshOrder is 1.5 or less. Loading a mesh through its
// normal-mapped side file (CFieldMap::Load) against the bare
// D3D_LoadObject of the same file: the goal for FieldLoad / BareLoad is 2.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/gfx/D3DCamera.h"
#include "render/FieldMap.h"
#include "core/Settings.h"
#include "tests/render/RecordingApplication.h"
#include "tests/support/DataFolders.h"

namespace {

constexpr int kModels = 100;
constexpr int kMaterials = 8;

// kMaterials triangles at rising depths, each its own material.
std::string MeshText()
{
    std::string vertices, faces, list, materials;
    for (int i = 0; i < kMaterials; ++i) {
        const std::string z = std::to_string(i), sep = i == 0 ? "" : ",\n";
        vertices += sep + "0;0;" + z + ";, 1;0;" + z + ";, 0;1;" + z + ";";
        faces += sep + "3;" + std::to_string(i * 3) + "," + std::to_string(i * 3 + 1) + "," + std::to_string(i * 3 + 2) + ";";
        list += (i == 0 ? "" : ",") + std::to_string(i);
        materials += " Material M" + z + " { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; }\n";
    }
    const std::string count = std::to_string(kMaterials);
    return "xof 0303txt 0032\nFrame F {\nMesh Ground {\n" + std::to_string(kMaterials * 3) + ";\n" + vertices + ";\n" +
           count + ";\n" + faces + ";\nMeshMaterialList { " + count + "; " + count + "; " + list + ";\n" + materials +
           "}\n}\n}\n";
}

// With shaders off the meshes keep a vertex format, which the recording
// device draws; with them on they grow the normal maps' tangent frames.
class FieldScene {
public:
    explicit FieldScene(bool shaders)
    {
        std::ofstream(Mesh(), std::ios::binary) << MeshText();
        std::string side;
        for (int i = 0; i < kMaterials; ++i)
            side += "@material M" + std::to_string(i) + " @normalmap n.png 0.04 @layer " + std::to_string(i % 3) + "\n";
        std::ofstream(m_folders.Program("ground.txt"), std::ios::binary) << side;
        m_recording.application.m_caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
        m_recording.application.m_caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
        m_savedShaders = g_ShaderEnable;
        g_ShaderEnable = shaders ? 1 : 0;
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        m_recording.application.SetTransform(D3DTS_VIEW, &identity);
        D3D_SetPerspective(1.5707963f, 4.0f / 3.0f, 1.0f, 1000.0f);
    }
    ~FieldScene() { g_ShaderEnable = m_savedShaders; }

    std::string Mesh() const { return m_folders.Program("ground.x"); }

private:
    DataFolders m_folders;
    RecordingApplication m_recording;
    int32_t m_savedShaders = 0;
};

template <class DrawAll>
void DrawPlaced(benchmark::State& state, const DrawAll& drawAll)
{
    FieldScene scene(false);
    std::vector<CFieldMap*> maps;
    for (int i = 0; i < kModels; ++i) {
        auto* map = new CFieldMap;
        map->Load(scene.Mesh().c_str(), "*", nullptr, nullptr, false);
        D3DXMATRIX place;
        D3DXMatrixTranslation(&place, (i % 10) - 5.0f, (i / 10) - 5.0f, 20.0f + i);
        map->Model()->SetTransform(place);
        map->Model()->Update(0, 0, nullptr);
        maps.push_back(map);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(drawAll());
    state.SetItemsProcessed(state.iterations() * kModels * kMaterials);
    for (CFieldMap* map : maps)
        map->Release();
}

void MeshOrder(benchmark::State& state)
{
    DrawPlaced(state, [] { return DrawModels(0, kAllLayers, 0xFFFFFFFF, nullptr); });
}
BENCHMARK(MeshOrder)->Unit(benchmark::kMicrosecond);

void Sorted(benchmark::State& state)
{
    DrawPlaced(state, [] { return DrawModelsSorted(1, 0, kAllLayers, 0xFFFFFFFF, nullptr); });
}
BENCHMARK(Sorted)->Unit(benchmark::kMicrosecond);

void BareLoad(benchmark::State& state)
{
    FieldScene scene(true);
    for (auto _ : state) {
        D3DObject* object = nullptr;
        D3D_LoadObject(scene.Mesh().c_str(), &object, D3DXMESH_MANAGED);
        object->Release();
    }
}
BENCHMARK(BareLoad)->Unit(benchmark::kMicrosecond);

void FieldLoad(benchmark::State& state)
{
    FieldScene scene(true);
    for (auto _ : state) {
        auto* map = new CFieldMap;
        benchmark::DoNotOptimize(map->Load(scene.Mesh().c_str(), "*", nullptr, nullptr, false));
        map->Release();
    }
}
BENCHMARK(FieldLoad)->Unit(benchmark::kMicrosecond);

} // namespace
