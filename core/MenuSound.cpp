#include "core/MenuSound.h"

#include <utility>

#include "engine/files/DataPath.h"
#include "engine/sound/DirectSound.h"
#include "core/Settings.h"

namespace {

constexpr LONG kSilentAttenuation = -10000; // hundredths of a decibel

std::function<void(const char*)> g_player;

} // namespace

void PlayMenuSound(const char* name)
{
    if (g_player) {
        g_player(name);
        return;
    }
    // Without volume control the buffer refuses SetVolume and plays at full volume.
    PlaySoundFile(MakeDataPath(kAssetSound, name), kSilentAttenuation + g_SoundVolume, nullptr, DSBCAPS_CTRLVOLUME,
                  1.0f);
}

void SetMenuSoundPlayer(std::function<void(const char*)> player) { g_player = std::move(player); }
