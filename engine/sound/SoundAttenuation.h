// Volumes 0..1 and attenuations in hundredths of a decibel (0 full, -10000
// silent), on the natural-log curve the settings sliders use.
#pragma once

#include "platform/win32/Types.h"

// 0 or less: -10000; 1 or more: 0; else trunc(2000 ln v), at least -10000.
LONG VolumeToAttenuation(float volume);
// -10000 or less: 0; 0 or more: 1; else exp(a / 2000), within 0..1.
float AttenuationToVolume(LONG attenuation);
// A percent of a 0..10000 volume setting, on the straight scale the story
// scripts use: percent x setting / 100 - 10000, within -10000..0.
LONG SettingPercentAttenuation(int percent, int setting);
