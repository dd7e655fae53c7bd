// The range helpers against the raw generator step they are built on: the
// ratio shows what the range arithmetic costs per draw. All three step the
// program-wide generator, as the game does.
#include <benchmark/benchmark.h>

#include "engine/system/Random.h"

namespace {

void RawStep(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_Random.Next());
}
BENCHMARK(RawStep);

void IntRange(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(RandomIntBetween(-1000, 1000));
}
BENCHMARK(IntRange);

void FloatRange(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(RandomFloatBetween(-1.0f, 1.0f));
}
BENCHMARK(FloatRange);

} // namespace
