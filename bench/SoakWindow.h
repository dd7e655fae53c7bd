// A long run measured in parts (floors, rounds) and reported over a window
// of them: the mean CPU time of a frame as the benchmark's time, the mean
// resident memory taken in the parts (at their ends) as its "rss" counter,
// and the means of the live objects counted with it as counters of their
// names.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <utility>
#include <vector>

struct SoakPart {
    double cpuSeconds = 0; // the game thread's CPU time over the part's frames
    long frames = 0;
    double residentMegabytes = 0; // at the part's end (0: not taken)
    std::vector<std::pair<const char*, double>> live; // counts taken with the memory
};

constexpr double kMegabyte = 1024.0 * 1024.0;

// Parts [first, first + count); an error when the run gave fewer than
// `expected` parts.
inline void ReportSoakWindow(benchmark::State& state, const std::vector<SoakPart>& parts, size_t expected,
                             int first, int count)
{
    if (parts.size() < expected) {
        state.SkipWithError("the soak did not play every part as planned");
        return;
    }
    double seconds = 0;
    long frames = 0;
    double megabytes = 0;
    for (int i = first; i < first + count; ++i) {
        const SoakPart& part = parts[static_cast<size_t>(i)];
        seconds += part.cpuSeconds;
        frames += part.frames;
        megabytes += part.residentMegabytes;
        for (const auto& [name, number] : part.live)
            state.counters[name] += number / count;
    }
    for (auto _ : state)
        state.SetIterationTime(seconds / static_cast<double>(frames));
    if (megabytes > 0)
        state.counters["rss"] = megabytes / count;
    state.counters["frames"] = static_cast<double>(frames);
}
