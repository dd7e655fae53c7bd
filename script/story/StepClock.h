// The progress of a timed step (a layer's move or fade): 0 at its start, 1
// at its end, eased.
#pragma once

#include <cstdint>

struct StepClock {
    double duration = 0.0; // seconds; 0 finishes at once
    int32_t ease = 0;      // 0 linear; above 0 starts slowly, below 0 ends slowly
    uint8_t started = 0;
    double elapsed = 0.0;

    // Sets the step going again; the next advance with dt > 0 reports 0.
    void Restart();
    // Advances by dt seconds and reports the progress 0..1. Skipping
    // finishes every step; a negative dt finishes it too; dt 0 sets it
    // going again from where it is.
    double Advance(double dt);
};
