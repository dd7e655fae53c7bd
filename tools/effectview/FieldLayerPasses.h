// The effect layers drawn in the order and under the depth and blend states
// the field renderer leaves at each of its effect hooks, so that a strip
// shows an effect as a dungeon floor shows it.
#pragma once

void DrawEffectLayersAsOnAFloor();
