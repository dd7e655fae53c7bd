/*
 * Converts between slider percentages and stored volumes, and applies a changed setting to the
 * sounds of its kind.
 */
#include "shell/settings/VolumeSettings.h"

#include "engine/sound/DirectSound.h"
#include "engine/sound/SoundAttenuation.h"
#include "core/Settings.h"

// Multiplies first to keep the integer division exact: 85 gives 8500.
int PercentToMusicVolume(int percent) { return percent * 10000 / 100; }

int PercentToVolume(int percent) { return VolumeToAttenuation(static_cast<float>(percent / 100.0)) + 10000; }

// The fraction is cut off, not rounded.
int VolumePercent(int volume) { return static_cast<int>(100 * AttenuationToVolume(volume - 10000)); }

void ApplySoundVolume(int kind)
{
    if (g_SoundManager == nullptr)
        return;
    const int setting = kind == kSoundKindEffect ? g_SoundVolume : g_VoiceVolume;
    g_SoundManager->ForEachSound([&](DSSound& sound) {
        // A setting of 9500 with a sound at 50 percent gives 4750 - 10000 = -5250.
        if (sound.m_category == kind)
            sound.SetVolume(setting * sound.m_volumePercent / 100 - 10000);
    });
}
