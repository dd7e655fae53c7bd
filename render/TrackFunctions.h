// Animation tracks of billboards and effect models: each channel (position,
// size, colour, ...) has an interpolator that writes its current value from
// the start value, the time, an easing curve and two operand blocks.
#pragma once

#include "render/Easing.h"

// Writes the channel's current value into `out`. `first` and `second` are
// the track's operand blocks, each as wide as the channel.
using TrackFunction = void (*)(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease,
                               const float* first, const float* second);

// No track: writes nothing, so the channel keeps its value.
void SkipTrack(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease, const float* first,
               const float* second);

// out = start + ease(elapsed) x rate (first[0]); the curve takes the elapsed
// seconds unnormalised.
void InterpolateScalarRate(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease,
                           const float* rate, const float* second);
// The same for three floats: out = start + ease(elapsed) x rate vector.
void InterpolateVector3Rate(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease,
                            const float* rate, const float* second);
// out = start x ease(envelope): the envelope rises over elapsed / lifetime
// up to fadeInEnd[0], holds 1, and falls to 0 from fadeOutStart[0] on.
void InterpolateScalarEnvelope(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease,
                               const float* fadeInEnd, const float* fadeOutStart);
// Three floats moving from start to end along the eased line while circling
// it: orbit = angular speed (radians per second), radius, heading (radians).
// The circle lies in the vertical plane through (cos heading, 0, sin heading).
void InterpolateOrbit(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease,
                      const float* end, const float* orbit);

// One animated channel of `Width` floats.
template <int Width>
struct BillboardTrack {
    TrackFunction function = SkipTrack;
    EaseFunc ease = nullptr;
    float first[Width] = {};
    float second[Width] = {};

    bool Skipped() const { return function == SkipTrack; }
    void Evaluate(float* out, const float* start, double elapsed, double lifetime) const
    {
        function(out, start, elapsed, lifetime, ease, first, second);
    }
};

// out = start + ease(elapsed / lifetime) x (end - start), channel by channel:
// one float, two, three, or four (colour channels 0..1).
void InterpolateScalarTo(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease,
                         const float* end, const float* second);
void InterpolateVector2To(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease,
                          const float* end, const float* second);
void InterpolateVector3To(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease,
                          const float* end, const float* second);
void InterpolateVector4To(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease,
                          const float* end, const float* second);
// A colour (four floats) from start towards end along the eased progress.
void InterpolateColorTo(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease,
                        const float* end, const float* second);
// A throw: e = ease(elapsed) in seconds; out = start + v e + a e^2 / 2.
void InterpolateBallistic(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease,
                          const float* velocity, const float* acceleration);
