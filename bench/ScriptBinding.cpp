// A bound engine function (GetVar: argument checks, conversion, a variable
// lookup, the result pushed) called from Lua a million times, against the
// same loop calling a plain Lua function: the ratio is what a binding costs
// over a Lua call.
#include <benchmark/benchmark.h>

#include <string>

#include "bindings/ScriptBindings.h"
#include "engine/system/Log.h"
#include "script/ScriptManager.h"
#include "script/VariableStore.h"

namespace {

void RunLoop(benchmark::State& state, const char* call)
{
    g_LogEnabled = 0;
    InstallScriptBindings();
    ScriptManager manager;
    manager.Init();
    SetVar("x", 1);
    const std::string chunk = std::string("function Plain(name) return 1 end\n"
                                          "local f = ") + call + "\n"
                              "for i = 1, 1000000 do f('x') end";
    for (auto _ : state) {
        if (!manager.ExecBuffer(chunk.data(), chunk.size(), "bench", nullptr, 0, nullptr))
            state.SkipWithError("the loop failed");
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}

void PlainLuaCall(benchmark::State& state) { RunLoop(state, "Plain"); }
BENCHMARK(PlainLuaCall)->Unit(benchmark::kMillisecond);

void BoundEngineCall(benchmark::State& state) { RunLoop(state, "GetVar"); }
BENCHMARK(BoundEngineCall)->Unit(benchmark::kMillisecond);

} // namespace
