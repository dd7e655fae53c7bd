// The step interpreters: once a frame they run a layer's (or a layer
// sprite's) queued effect steps, then its shake and scroll.
#pragma once

#include "script/story/layers/Layer.h"

// One frame of dt seconds (0: the hand-over run, which only captures start
// values). 0 when a remove step was reached: the layer goes now; else 1.
int StepLayer(CLayer& layer, double dt);
int StepLayerSprite(LayerSprite& sprite, double dt);

// The shake's period: one new offset per 60th of a second.
constexpr double kShakeTick = 0.016666668;
