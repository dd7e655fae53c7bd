// DirectSound levels (hundredths of a decibel, 0 full, -10000 silent) as the
// linear gains OpenAL takes.
#pragma once

#include <cmath>

#include "platform/win32/Types.h"

namespace platform::sound {

inline float AttenuationToGain(LONG hundredthsOfDecibel)
{
    if (hundredthsOfDecibel <= -10000)
        return 0.0f;
    return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

} // namespace platform::sound
