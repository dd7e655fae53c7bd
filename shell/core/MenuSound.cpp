#include "shell/core/MenuSound.h"

#include "engine/files/DataPath.h"
#include "engine/sound/DirectSound.h"
#include "shell/core/Settings.h"

namespace {

constexpr LONG kSilentAttenuation = -10000; // hundredths of a decibel

} // namespace

void PlayMenuSound(const char* name)
{
    // Without volume control the buffer refuses SetVolume and plays at full volume.
    PlaySoundFile(MakeDataPath(kAssetSound, name), kSilentAttenuation + g_SoundVolume, nullptr, DSBCAPS_CTRLVOLUME,
                  1.0f);
}
