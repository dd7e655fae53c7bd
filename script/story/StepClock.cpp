#include "script/story/StepClock.h"

#include <algorithm>
#include <cmath>

#include "script/story/MessageWindowState.h"

void StepClock::Restart()
{
    started = 0;
    elapsed = 0.0;
}

double StepClock::Advance(double dt)
{
    // A duration that is no number or endless would never end the step (and
    // a wait on it): it finishes at once like 0.
    if (duration == 0.0 || !std::isfinite(duration) || g_SkipRunning != 0 || dt < 0.0)
        return 1.0;
    if (dt == 0.0) {
        // A hand-over run: the step starts anew from the values of now.
        started = 0;
        return 0.0;
    }
    if (started == 0) {
        started = 1;
        elapsed = 0.0;
        return 0.0;
    }
    elapsed = std::min(elapsed + dt, duration);
    if (elapsed >= duration)
        return 1.0;
    const double t = elapsed / duration;
    if (ease == 0)
        return t;
    const double c = ease > 0 ? 1.0 / (static_cast<double>(ease) + 1.0) : 1.0 - ease;
    return 1.0 - (c / (t * (c - 1.0) + 1.0) - 1.0) / (c - 1.0);
}
