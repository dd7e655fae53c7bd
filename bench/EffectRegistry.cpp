// The registry's update pass over 5,000 waiting delayed effects against a
// plain loop that steps and updates the same effects: the ratio is what the
// slot walk, the start and mask tests and the pass state cost. Times are the
// benchmark thread's CPU time (the default).
#include <benchmark/benchmark.h>

#include <vector>

#include "effects/DelayEffect.h"
#include "tests/support/EffectRegistryScope.h"

namespace {

constexpr int kEffects = 5000;
constexpr double kStep = 1.0 / 60;
const float kOrigin[3] = {};

// Effects that wait for ever; started by one registry pass.
std::vector<CEffect*> MakeWaitingEffects()
{
    for (int i = 0; i < kEffects; ++i)
        CreateDelayEffect(13000, kOrigin, 1.0f, 1.0e12, nullptr, 0.0);
    UpdateAllEffects(0.0);
    std::vector<CEffect*> effects;
    for (int i = 0; i < g_EffectRegistry.m_slots.Count(); ++i)
        effects.push_back(g_EffectRegistry.m_slots[i]);
    return effects;
}

void PlainLoop(benchmark::State& state)
{
    EffectRegistryScope registry;
    const std::vector<CEffect*> effects = MakeWaitingEffects();
    for (auto _ : state) {
        for (CEffect* effect : effects) {
            effect->m_time += kStep;
            benchmark::DoNotOptimize(effect->Update(kStep));
        }
    }
}
BENCHMARK(PlainLoop);

void RegistryPass(benchmark::State& state)
{
    EffectRegistryScope registry;
    MakeWaitingEffects();
    for (auto _ : state)
        registry.UpdateAllEffects(kStep);
}
BENCHMARK(RegistryPass);

} // namespace
