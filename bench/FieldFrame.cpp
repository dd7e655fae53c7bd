// A courtyard-like field frame (ground, pond that reflects, wall, pillar,
// translucent and additive glows) on a headless device: every pass the
// device allows (reflection, underwater, main, glare) against the same
// frame drawn in one plain main pass. Goal for AllPasses / PlainPass: 4 or
// less. On the recording device the passes with stencil and shadows report
// their draw calls and state changes per frame.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "engine/gfx/D3DCamera.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "render/field/FieldModelPasses.h"
#include "render/field/FieldScene.h"
#include "render/field/ShadowMap.h"
#include "core/Settings.h"
#include "tests/render/RecordingApplication.h"
#include "tests/support/DataFolders.h"
#include "tools/common/HeadlessDevice.h"

namespace {

constexpr int kMaterials = 6;
const char* const kSideFile =
    "@material Ground @receiver 1\n"
    "@material Pond @water 0.06 0 @reflect\n"
    "@material Wall\n"
    "@material Pillar @caster 1\n"
    "@material Veil @blend alpha\n"
    "@material Glow @blend add\n";
const char* const kNames[kMaterials] = {"Ground", "Pond", "Wall", "Pillar", "Veil", "Glow"};

// One quad per material: flat ones at y = 0, upright ones further back.
std::string CourtyardMesh()
{
    std::string vertices, faces, list, materials;
    for (int i = 0; i < kMaterials; ++i) {
        const float x = static_cast<float>(i * 4 - 12);
        const bool flat = i < 2;
        const auto p = [&](float dx, float dy) {
            return std::to_string(x + dx) + ";" + (flat ? "0" : std::to_string(dy)) + ";" +
                   (flat ? std::to_string(dy + 10) : "20") + ";";
        };
        const std::string sep = i == 0 ? "" : ",\n";
        vertices += sep + p(0, 0) + ", " + p(4, 0) + ", " + p(0, 4) + ", " + p(4, 4);
        const int v = i * 4;
        faces += sep + "3;" + std::to_string(v) + "," + std::to_string(v + 2) + "," + std::to_string(v + 1) + ";,\n3;" +
                 std::to_string(v + 1) + "," + std::to_string(v + 2) + "," + std::to_string(v + 3) + ";";
        list += std::string(i == 0 ? "" : ",") + std::to_string(i) + "," + std::to_string(i);
        materials += std::string(" Material ") + kNames[i] + " { 0.8;0.8;0.8;1;; 1; 0;0;0;; 0;0;0;; }\n";
    }
    const std::string count = std::to_string(kMaterials);
    return "xof 0303txt 0032\nFrame Courtyard {\nMesh Court {\n" + std::to_string(kMaterials * 4) + ";\n" + vertices +
           ";\n" + std::to_string(kMaterials * 2) + ";\n" + faces + ";\nMeshMaterialList { " + count + "; " +
           std::to_string(kMaterials * 2) + "; " + list + ";\n" + materials + "}\n}\n}\n";
}

struct SavedOptions {
    int32_t shaders = g_ShaderEnable, bump = g_BumpEnable, reflect = g_ReflectLevel, glare = g_GlareEnable;
    ~SavedOptions()
    {
        g_ShaderEnable = shaders;
        g_BumpEnable = bump;
        g_ReflectLevel = reflect;
        g_GlareEnable = glare;
    }
};

class Courtyard {
public:
    Courtyard()
    {
        std::ofstream(m_folders.Program("courtyard.x"), std::ios::binary) << CourtyardMesh();
        std::ofstream(m_folders.Program("courtyard.txt"), std::ios::binary) << kSideFile;
        g_ShaderEnable = 1;
        m_map = new CFieldMap;
        m_map->Load(m_folders.Program("courtyard.x").c_str(), "*", &m_environment, nullptr, false);
        m_environment.glareInteger1 = 4;
        m_environment.glareInteger2 = 2;
        m_environment.glareReal1 = 0.3f;
        m_environment.glareReal3 = 0.06f;
        const D3DVECTOR eye{0, 12, -10}, target{0, 0, 12}, up{0, 1, 0};
        D3D_SetLookAt(&eye, &target, &up);
        D3D_SetPerspective(0.8f, 4.0f / 3.0f, 1.0f, 200.0f);
        UpdateAllModels(0, nullptr);
    }
    ~Courtyard() { m_map->Release(); }

    CFieldMap* Map() const { return m_map; }
    const SFieldEnv& Environment() const { return m_environment; }

private:
    DataFolders m_folders;
    SavedOptions m_options;
    SFieldEnv m_environment;
    CFieldMap* m_map = nullptr;
};

void DrawFrames(benchmark::State& state, bool everyPass)
{
    MakeHeadlessDevice(320, 240);
    {
        Courtyard courtyard;
        g_BumpEnable = 1;
        g_ReflectLevel = everyPass ? 1 : 0;
        g_GlareEnable = everyPass ? 1 : 0;
        // The pond's waves would ask for the underwater target with a normal map.
        if (everyPass)
            g_FieldRender.flags |= kFieldUnder;
        IDirect3DDevice9* device = g_D3DApplication->m_device;
        for (auto _ : state) {
            device->BeginScene();
            DrawFieldScene(nullptr, &courtyard.Environment(), nullptr, nullptr);
            device->EndScene();
            g_D3DApplication->Present(nullptr, nullptr, nullptr, nullptr);
        }
        state.counters["reflect"] = g_FieldRender.textures[kFieldReflectTarget] != nullptr;
        state.counters["under"] = g_FieldRender.textures[kFieldUnderTarget] != nullptr;
        state.counters["glare"] = g_FieldRender.textures[kFieldGlareTarget] != nullptr;
    }
    ReleaseHeadlessDevice();
}

void PlainPass(benchmark::State& state) { DrawFrames(state, false); }
BENCHMARK(PlainPass)->Unit(benchmark::kMicrosecond);

void AllPasses(benchmark::State& state) { DrawFrames(state, true); }
BENCHMARK(AllPasses)->Unit(benchmark::kMicrosecond);

// The model passes of one frame on the recording device with the stencil,
// shadow and transparent passes on: draw calls and state changes per frame.
void RecordedPasses(benchmark::State& state)
{
    RecordingApplication recording;
    recording.device.keepVertices = false;
    SavedOptions options;
    g_ShaderEnable = 0;
    Courtyard courtyard;
    g_FieldRender.shadow = new ShadowMapRenderer;
    g_FieldRender.flags |= kFieldShadow | kFieldClip | kFieldPocket | kFieldTrans;
    size_t draws = 0, changes = 0;
    for (auto _ : state) {
        recording.device.draws.clear();
        recording.device.changes.clear();
        g_FieldRender.passFlags = kPassMain;
        DrawFieldModels(courtyard.Map());
        draws = recording.device.draws.size();
        changes = recording.device.changes.size();
    }
    state.counters["draws"] = static_cast<double>(draws);
    state.counters["changes"] = static_cast<double>(changes);
}
BENCHMARK(RecordedPasses)->Unit(benchmark::kMicrosecond);

} // namespace
