// Loading the sample's animated model against finding it loaded and taking
// an independent copy (what a second user of the same file does): the goal
// for LoadAgain / LoadFirst is 0.1 or less. Skinning a 10,000-vertex,
// 30-bone mesh (two bones a vertex) against the plain loop of the same
// weighted matrix-vertex products: the goal for Skin / SkinPlainLoop is 2
// or less.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/gfx/D3DObject.h"
#include "platform/d3dx9/D3DX9Mesh.h"
#include "tools/common/HeadlessDevice.h"
#include "tests/support/DataFolders.h"

namespace {

// Two independent pairs of benchmarks. The loading pair uses SampleModel, which sets up a headless
// device and a private copy of the model file: LoadFirst loads and releases it on each pass, while
// LoadAgain keeps one loaded object alive and duplicates what the lookup finds. The skinning pair
// uses SkinScene, which needs no device: Skin lets the D3DX skin info write the destination
// vertices, and SkinPlainLoop computes them by hand from the scene's matrices.
constexpr DWORD kVertices = 10000;
constexpr DWORD kBones = 30;
constexpr DWORD kSkinFvf = D3DFVF_XYZ | D3DFVF_NORMAL;

// Position then normal, as kSkinFvf declares; the skin info reads and writes raw vertex memory by
// that format, so the two must change together.
struct SkinVertex {
    float position[3];
    float normal[3];
};

class SampleModel {
public:
    SampleModel()
    {
        MakeHeadlessDevice(320, 240);
        std::filesystem::copy_file(TAMARO_SOURCE_DIR "/sample/archives/mesh.pak/mesh/turning_bar.x",
                                   m_folders.Program("turning_bar.x"));
    }
    ~SampleModel() { ReleaseHeadlessDevice(); }
    std::string Path() const { return m_folders.Program("turning_bar.x"); }

private:
    DataFolders m_folders;
};

void LoadFirst(benchmark::State& state)
{
    SampleModel model;
    // Built before the loop, so making the string is not timed.
    const std::string path = model.Path();
    for (auto _ : state) {
        D3DObject* object = nullptr;
        D3D_LoadObject(path.c_str(), &object, D3DXMESH_MANAGED);
        benchmark::DoNotOptimize(object);
        // No object is carried from one pass to the next, unlike in LoadAgain.
        object->Release();
    }
}
BENCHMARK(LoadFirst)->Unit(benchmark::kMicrosecond);

void LoadAgain(benchmark::State& state)
{
    SampleModel model;
    D3DObject* loaded = nullptr;
    // Held through the whole loop so that D3D_FindObject has a loaded object to find under the
    // bare file name.
    D3D_LoadObject(model.Path().c_str(), &loaded, D3DXMESH_MANAGED);
    for (auto _ : state) {
        D3DObject* copy = D3D_FindObject("turning_bar.x")->Duplicate(0);
        benchmark::DoNotOptimize(copy);
        copy->Release();
    }
    // Released before the model's destructor takes the device down.
    loaded->Release();
}
BENCHMARK(LoadAgain)->Unit(benchmark::kMicrosecond);

// Vertex v hangs on bones v % 30 and (v + 1) % 30, weighted 0.75 and 0.25.
struct SkinScene {
    SkinScene() : source(kVertices), destination(kVertices), matrices(kBones)
    {
        for (DWORD v = 0; v < kVertices; ++v)
            source[v] = {{v * 0.01f, 1.0f, -v * 0.02f}, {0.0f, 1.0f, 0.0f}};
        // Bone b turns by b * 0.1 radians and rises by b * 0.5; row 3 of the matrix holds the
        // translation. Bone 10 turns by 1 radian and rises by 5.
        for (DWORD b = 0; b < kBones; ++b) {
            D3DXMatrixRotationY(&matrices[b], b * 0.1f);
            matrices[b].m[3][1] = b * 0.5f;
        }
        D3DXCreateSkinInfoFVF(kVertices, kSkinFvf, kBones, &skin);
        // SetBoneInfluence takes a bone's complete vertex list in one call, so the vertices are
        // searched once for each bone. This happens in the constructor, outside the timing.
        for (DWORD b = 0; b < kBones; ++b) {
            std::vector<DWORD> vertices;
            std::vector<float> weights;
            for (DWORD v = 0; v < kVertices; ++v) {
                // A vertex matches exactly two bones and its weights add up to 1. The remainder
                // wraps at the end: vertex 29 gives 0.75 to bone 29 and 0.25 to bone 0.
                if (v % kBones == b || (v + 1) % kBones == b) {
                    vertices.push_back(v);
                    weights.push_back(v % kBones == b ? 0.75f : 0.25f);
                }
            }
            skin->SetBoneInfluence(b, static_cast<DWORD>(vertices.size()), vertices.data(), weights.data());
        }
    }
    ~SkinScene() { skin->Release(); }

    std::vector<SkinVertex> source, destination;
    std::vector<D3DXMATRIX> matrices;
    ID3DXSkinInfo* skin = nullptr;
};

void Skin(benchmark::State& state)
{
    SkinScene scene;
    for (auto _ : state) {
        // Reads source and writes destination, so every pass starts from the same unskinned
        // vertices.
        scene.skin->UpdateSkinnedMesh(scene.matrices.data(), nullptr, scene.source.data(), scene.destination.data());
        // Makes the compiler assume the results are read, so it cannot drop the writes.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(Skin)->Unit(benchmark::kMicrosecond);

void SkinPlainLoop(benchmark::State& state)
{
    SkinScene scene;
    for (auto _ : state) {
        for (DWORD v = 0; v < kVertices; ++v) {
            const SkinVertex& in = scene.source[v];
            SkinVertex& out = scene.destination[v];
            const D3DXMATRIX* bones[2] = {&scene.matrices[v % kBones], &scene.matrices[(v + kBones - 1) % kBones]};
            const float weights[2] = {0.75f, 0.25f};
            float position[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
            for (int i = 0; i < 2; ++i) {
                const auto& m = bones[i]->m;
                for (int c = 0; c < 3; ++c) {
                    // The position includes the translation row m[3]; the normal below leaves it
                    // out, because a direction has no place to move. Normals are not brought back
                    // to unit length.
                    position[c] += weights[i] * (in.position[0] * m[0][c] + in.position[1] * m[1][c] +
                                                 in.position[2] * m[2][c] + m[3][c]);
                    normal[c] += weights[i] * (in.normal[0] * m[0][c] + in.normal[1] * m[1][c] + in.normal[2] * m[2][c]);
                }
            }
            std::copy(position, position + 3, out.position);
            std::copy(normal, normal + 3, out.normal);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(SkinPlainLoop)->Unit(benchmark::kMicrosecond);

} // namespace
