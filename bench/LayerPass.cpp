// The story scene's per-frame layer pass over 64 picture layers, each with
// a running move, fade and scale (UpdateLayers: the sort and the step
// interpreter, then each plane's vertex transform as the draw does it),
// against the same planes moved, faded and scaled by direct field writes and
// transformed. The ratio LayerPass / DirectTransforms is the cost of the
// list, the steps and their easing; the goal is 1.5 or less.
#include <benchmark/benchmark.h>

#include <vector>

#include "script/story/StoryScene.h"
#include "script/story/layers/Layer.h"
#include "script/story/layers/LayerCommands.h"
#include "tools/common/HeadlessDevice.h"

namespace {

constexpr int kLayers = 64;
constexpr double kFrame = 1.0 / 60;
constexpr double kStepSeconds = 1000.0; // never ends within a run

class LayerScene {
public:
    LayerScene()
    {
        MakeHeadlessDevice(800, 600);
        for (int i = 0; i < kLayers; ++i) {
            const std::string name = "layer" + std::to_string(i);
            _layer("", name.c_str(), 255, i, 64, 128, i % 8, 64.0, 64.0);
            _effect(2, 0.9, 0.9, 0, 0, 0, 0, "", -kStepSeconds, 0);
            _effect(4, 0.0, 0.0, 0, 0, 0, 0, "", -kStepSeconds, 2);
            _effect(5, 2.0, 2.0, 0, 0, 0, 0, "", -kStepSeconds, -2);
            _effect(0, 0, 0, 0, 0, 0, 0, name.c_str(), 1000, 1000);
            m_planes.push_back(FindLayer(name.c_str()));
        }
    }
    ~LayerScene()
    {
        ReleaseLayers(nullptr);
        ReleaseHeadlessDevice();
    }

    void Transform()
    {
        for (CLayer* plane : m_planes)
            plane->Transform(false);
    }

    std::vector<CLayer*> m_planes;
};

void LayerPass(benchmark::State& state)
{
    LayerScene scene;
    for (auto _ : state) {
        UpdateLayers(kFrame);
        scene.Transform();
    }
    state.SetItemsProcessed(state.iterations() * kLayers);
}
BENCHMARK(LayerPass);

void DirectTransforms(benchmark::State& state)
{
    LayerScene scene;
    double t = 0.0;
    for (auto _ : state) {
        t += kFrame / kStepSeconds;
        const float p = static_cast<float>(t);
        for (CLayer* plane : scene.m_planes) {
            plane->m_x = plane->m_baseX + (720.0f - plane->m_baseX) * p;
            plane->m_y = plane->m_baseY + (540.0f - plane->m_baseY) * p;
            plane->m_scaleX = plane->m_scaleY = 1.0f + p;
            plane->m_color = (plane->m_color & 0x00ffffff) | static_cast<D3DCOLOR>(255 - static_cast<int>(255 * p)) << 24;
            plane->m_flags |= D3DPlane::kPositionDirty | D3DPlane::kAlphaDirty;
        }
        scene.Transform();
    }
    state.SetItemsProcessed(state.iterations() * kLayers);
}
BENCHMARK(DirectTransforms);

} // namespace
