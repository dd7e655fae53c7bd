// A fixed gallery of particles and effect shapes, drawn headless through the
// layer batchers and the effect camera: billboards with pivot and angle, a
// camera-facing primitive, afterimages, a sphere band and a cone with
// colour gradients, a shattered sphere and a clipped model.
#pragma once

#include "platform/os/PngFile.h"

constexpr unsigned kGalleryWidth = 320;
constexpr unsigned kGalleryHeight = 240;

// The gallery as it stands `time` seconds after it was set up (ticked at
// 30 frames a second). False when no device could be made.
bool DrawParticleGallery(double time, platform::RgbaImage* picture);
