/*
 * Computes the current value of an animated channel in closed form from its start value and the
 * total elapsed time, so no error builds up from frame to frame. BillboardTrack::Evaluate reaches
 * these functions through one pointer type, which is why they share a signature and leave unneeded
 * parameters unnamed. The rate and ballistic forms ease the raw seconds. The others ease a
 * fraction of the lifetime, which must therefore not be zero.
 */
#include "render/TrackFunctions.h"

#include <cmath>

// Also serves as a marker: BillboardTrack::Skipped compares the track's pointer with this
// function's address.
void SkipTrack(float*, const float*, double, double, EaseFunc, const float*, const float*) {}

void InterpolateScalarRate(float* out, const float* start, double elapsed, double, EaseFunc ease, const float* rate,
                           const float*)
{
    out[0] = static_cast<float>(start[0] + Eased(ease, elapsed) * rate[0]);
}

void InterpolateVector3Rate(float* out, const float* start, double elapsed, double, EaseFunc ease, const float* rate,
                            const float*)
{
    const double k = Eased(ease, elapsed);
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(start[i] + k * rate[i]);
}

// With fades at 0.2 and 0.8, d = 0.1 gives 0.5, d = 0.5 gives 1 and d = 0.9 gives 0.5. A fade-in
// end of 0 is never divided by, since d is not below it.
void InterpolateScalarEnvelope(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease,
                               const float* fadeInEnd, const float* fadeOutStart)
{
    const double d = elapsed / lifetime;
    double envelope = 1.0;
    if (d < fadeInEnd[0])
        envelope = d / fadeInEnd[0];
    else if (d >= fadeOutStart[0])
        envelope = (1.0 - d) / (1.0 - fadeOutStart[0]);
    out[0] = static_cast<float>(start[0] * Eased(ease, envelope));
}

void InterpolateOrbit(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease,
                      const float* end, const float* orbit)
{
    const double k = Eased(ease, elapsed / lifetime);
    // The phase runs on raw seconds, so easing and lifetime shape only the straight path. At time
    // 0 the circle term is already one radius long: heading 0 and radius 2 put the value at start
    // + (2, 0, 0).
    const double phase = orbit[0] * elapsed;
    const double radius = orbit[1];
    const double heading = orbit[2];
    const double circle[3] = {std::cos(heading) * std::cos(phase), std::sin(phase), std::sin(heading) * std::cos(phase)};
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(start[i] + (end[i] - start[i]) * k + radius * circle[i]);
}

namespace {

// The wrappers below fix the width and drop the second operand block, giving each the seven
// parameters a TrackFunction needs.
template <int Width>
void InterpolateTo(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease, const float* end)
{
    const float k = static_cast<float>(Eased(ease, elapsed / lifetime));
    for (int i = 0; i < Width; ++i)
        out[i] = start[i] + k * (end[i] - start[i]);
}

} // namespace

void InterpolateScalarTo(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease,
                         const float* end, const float*)
{
    InterpolateTo<1>(out, start, elapsed, lifetime, ease, end);
}

void InterpolateVector2To(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease,
                          const float* end, const float*)
{
    InterpolateTo<2>(out, start, elapsed, lifetime, ease, end);
}

void InterpolateVector3To(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease,
                          const float* end, const float*)
{
    InterpolateTo<3>(out, start, elapsed, lifetime, ease, end);
}

void InterpolateVector4To(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease,
                          const float* end, const float*)
{
    InterpolateTo<4>(out, start, elapsed, lifetime, ease, end);
}

// Nothing is clamped here: a curve that overshoots 1 can carry a colour channel outside 0..1.
void InterpolateColorTo(float* out, const float* start, double elapsed, double lifetime, EaseFunc ease,
                        const float* end, const float*)
{
    InterpolateTo<4>(out, start, elapsed, lifetime, ease, end);
}

void InterpolateBallistic(float* out, const float* start, double elapsed, double, EaseFunc ease,
                          const float* velocity, const float* acceleration)
{
    // The eased time stands in for time in both terms. With velocity 10 and acceleration -10, e =
    // 1 gives start + 5 and e = 2 is back at start.
    const float e = static_cast<float>(Eased(ease, elapsed));
    for (int i = 0; i < 3; ++i)
        out[i] = start[i] + velocity[i] * e + 0.5f * acceleration[i] * e * e;
}
