// How this run was started (command line).
#pragma once

struct RunOptions {
    bool headless = false; // no window: a fixed time step for `frames` frames
    int frames = 0;
};

extern RunOptions g_RunOptions;

// The fixed step of a headless run, in seconds.
constexpr double kHeadlessStep = 1.0 / 60.0;
