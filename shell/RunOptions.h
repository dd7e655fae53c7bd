// How this run was started (command line).
#pragma once

#include <string>

struct RunOptions {
    bool headless = false; // no window: a fixed time step for `frames` frames
    int frames = 0;
    std::string screenshotPath; // a headless run writes its last frame here
};

extern RunOptions g_RunOptions;

// The fixed step of a headless run, in seconds.
constexpr double kHeadlessStep = 1.0 / 60.0;
