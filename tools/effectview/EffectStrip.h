// One effect kind fired through a delayed effect and drawn headless at
// several times, side by side in one picture over a ground grid of 5-unit
// cells. The caller has installed the data path table and mounted the data.
#pragma once

#include <string>
#include <vector>

#include "platform/os/PngFile.h"

constexpr int kStripFrameWidth = 200;
constexpr int kStripFrameHeight = 150;

struct EffectStripRequest {
    // What is drawn: an effect kind fired through a delayed effect, a trap
    // marker of `type` or the scene particles of `type`.
    enum Source { kKind, kTrap, kScene };
    Source source = kKind;
    int type = 0;
    // The scene particles' rates and density.
    double speed = 6.0;
    double size = 3.0;
    double density = 3.0;
    int code = 13000;
    // The kind's value: a scale for most kinds, the number of a popup.
    double value = 1.0;
    std::vector<double> times{0.05, 0.15, 0.3, 0.6, 1.0}; // seconds, ascending
    // A sample model ("mesh\NAME") shown at the origin as the boss that
    // breathes fire; empty for none.
    std::string model;
};

// Steps 1/60 s from a fixed random state and draws layers 0, 3, 1, 2 and 5
// at each time. `report` gets one line per time: the sounds since the last
// one and the live particles. False when no device could be made or the
// model not loaded; `report` then says which.
bool DrawEffectStrip(const EffectStripRequest& request, platform::RgbaImage* strip, std::string* report);
