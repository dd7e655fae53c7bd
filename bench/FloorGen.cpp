// The floor generator against filling a grid of the same size plainly (the
// blocks made and every tile written once with FillTiles), per row of the
// parameter table, in CPU time. The ratio is what generating costs beyond
// touching the memory: graph queries are recomputed from scratch, so it
// grows with the grid; a retry storm would show as a jump. Goal for the
// deepest row (levels 31 and above): at most 50 times the plain fill.
#include <benchmark/benchmark.h>

#include "dungeon/floor/FloorParams.h"
#include "dungeon/floor/RogueMap.h"
#include "engine/system/Random.h"
#include "script/ScriptConstants.h"

namespace {

constexpr int kLevels[] = {1, 7, 12, 20, 28, 40};

RogueMapParam ParamOf(int level)
{
    g_Random = CRandom{123456789, 362436069, 521288629, 7};
    return ChooseRogueMapParam(STAGE_FOREST, level, STAGETYPE_DUNGEON, 0, 0);
}

void Generate(benchmark::State& state)
{
    const RogueMapParam param = ParamOf(kLevels[state.range(0)]);
    uint32_t seed = 1;
    for (auto _ : state) {
        g_Random = CRandom{123456789, 362436069, 521288629, seed++};
        RogueMap map;
        benchmark::DoNotOptimize(map.CreateRogueMap(param));
    }
}
BENCHMARK(Generate)->DenseRange(0, 5)->MeasureProcessCPUTime();

// The same block grid and a tile grid of the generator's largest size.
void PlainFill(benchmark::State& state)
{
    const RogueMapParam param = ParamOf(kLevels[state.range(0)]);
    for (auto _ : state) {
        RogueMap map;
        map.width = param.blockColumns;
        map.height = param.blockRows;
        map.blocks.assign(static_cast<size_t>(map.width * map.height), RogueBlock{});
        map.tileWidth = param.blockColumns * (param.blockMaxWidth + 1);
        map.tileHeight = param.blockRows * (param.blockMaxHeight + 1);
        map.tiles.assign(static_cast<size_t>(map.tileWidth * map.tileHeight), RogueTile{});
        map.FillTiles(0, 0, map.tileWidth - 1, map.tileHeight - 1, {0, kTileRoom, 1, 0, nullptr, nullptr});
        benchmark::DoNotOptimize(map.tiles.data());
    }
}
BENCHMARK(PlainFill)->DenseRange(0, 5)->MeasureProcessCPUTime();

} // namespace
