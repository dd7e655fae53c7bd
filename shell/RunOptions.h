// How this run was started (command line).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct RunOptions {
    bool headless = false; // no window: a fixed time step for `frames` frames
    int frames = 0;
    std::string screenshotPath;  // a headless run writes its last frame here
    std::optional<uint32_t> seed; // the random numbers' seed (--seed)
};

extern RunOptions g_RunOptions;

// The fixed step of a headless run, in seconds.
constexpr double kHeadlessStep = 1.0 / 60.0;

// The seed of a run's random numbers: --seed when given; else 0 for a
// headless run, so that a replay draws the same numbers, and the millisecond
// clock for a windowed one, so that each game draws its own.
uint32_t RandomSeedOf(const RunOptions& options, uint32_t (*milliseconds)());
