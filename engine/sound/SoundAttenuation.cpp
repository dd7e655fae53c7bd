/*
 * Converts volumes to attenuations and back by a logarithm and its inverse, with both ends settled
 * first, and places percent settings on a straight line.
 */
#include "engine/sound/SoundAttenuation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr LONG kSilent = -10000;

} // namespace

LONG VolumeToAttenuation(float volume)
{
    if (volume <= 0.0f)
        return kSilent;
    if (volume >= 1.0f)
        return 0;
    // A volume of 0.5 gives 2000 x -0.693, cut to -1386.
    const LONG attenuation = static_cast<LONG>(2000.0 * std::log(static_cast<double>(volume)));
    return std::max(attenuation, kSilent);
}

float AttenuationToVolume(LONG attenuation)
{
    if (attenuation <= kSilent)
        return 0.0f;
    if (attenuation >= 0)
        return 1.0f;
    return std::clamp(static_cast<float>(std::exp(attenuation / 100.0 / 20.0)), 0.0f, 1.0f);
}

LONG SettingPercentAttenuation(int percent, int setting)
{
    // 50 percent of 8000 gives 4000 - 10000 = -6000.
    return static_cast<LONG>(std::clamp<int64_t>(int64_t{percent} * setting / 100 + kSilent, kSilent, 0));
}
