/*
 * Plays one-shot effect sounds and voices and drives the volume of sounds that fade. A one-shot
 * call turns the user's setting into an attenuation and goes to the installed player, or to the
 * sound file when there is none. Fading sounds sit in one shared list; UpdateFadingSounds ticks
 * them and erases the finished ones, whose destructor gives back the reference taken at
 * construction.
 */
#include "effects/Sound.h"

#include <algorithm>
#include <utility>

#include "core/Settings.h"
#include "engine/files/DataPath.h"
#include "engine/sound/DSSound.h"
#include "engine/sound/DirectSound.h"

namespace {

constexpr LONG kFullVolume = 10000; // the settings' scale; the attenuation is volume - 10000
// DirectSound refuses SetVolume and SetPan on a buffer created without these flags.
constexpr DWORD kPanAndVolumeControl = DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

std::function<HRESULT(const char*, LONG)> g_player;

// percent x setting / 100, clamped to the settings' scale. In 64 bits: a
// percent carried by a delayed effect may be any int.
LONG ScaleVolume(int32_t percent, int32_t setting)
{
    // Half of a setting of 8000 is 50 * 8000 / 100 = 4000, which callers turn into an attenuation
    // of -6000; a negative percent ends at 0, which is silence.
    const int64_t volume = static_cast<int64_t>(percent) * setting / 100;
    return static_cast<LONG>(std::clamp<int64_t>(volume, 0, kFullVolume));
}

HRESULT PlayEffectSoundFile(const char* path, LONG attenuation)
{
    if (g_player)
        return g_player(path, attenuation);
    return PlaySoundFile(path, attenuation, nullptr, kPanAndVolumeControl, 1.0f);
}

} // namespace

int PlaySe(const char* name, int volumePercent)
{
    if (g_SoundVolume == 0)
        return 1;
    const LONG volume = ScaleVolume(volumePercent, g_SoundVolume);
    return PlayEffectSoundFile(MakeDataPath(kAssetSound, name), volume - kFullVolume);
}

int PlayVoice(const char* name)
{
    if (g_VoiceVolume == 0)
        return 1;
    return PlayEffectSoundFile(MakeDataPath(kAssetVoice, name), g_VoiceVolume - kFullVolume);
}

void SetEffectSoundPlayer(std::function<HRESULT(const char*, LONG)> player) { g_player = std::move(player); }

FadingSound::FadingSound(DSSound* sound) : sound(sound) { sound->AddRef(); }

FadingSound::~FadingSound() { sound->Release(); }

void FadingSound::Apply(int32_t percent)
{
    sound->SetVolume(ScaleVolume(percent, g_SoundVolume) - kFullVolume);
    current = percent;
}

bool FadingSound::Tick(double dt)
{
    elapsed += dt;
    if (elapsed >= duration)
        return false;
    if (fadeIn != 0.0 && target != start) {
        if (elapsed < fadeIn) {
            const int32_t percent = start + static_cast<int32_t>((static_cast<int64_t>(target) - start) * elapsed / fadeIn);
            if (percent != current)
                Apply(percent);
        } else {
            if (current != target)
                Apply(target);
            // Start equal to target and a zero fadeIn both close this branch, so later ticks hold
            // the volume until the fade-out.
            start = target;
            fadeIn = 0.0;
        }
    }
    if (fadeOutStart != 0.0 && end != target && elapsed > fadeOutStart) {
        // The duration check above keeps elapsed below duration, so the divisor is positive. With
        // target 100, end 0 and a fade-out from 3 s to 5 s, elapsed 4 gives 50 percent.
        const double progress = (elapsed - fadeOutStart) / (duration - fadeOutStart);
        const int32_t percent = target + static_cast<int32_t>(progress * (static_cast<int64_t>(end) - target));
        if (percent != current)
            Apply(percent);
    }
    return true;
}

FadingSoundList& GetFadingSounds()
{
    static FadingSoundList sounds;
    return sounds;
}

void UpdateFadingSounds(double dt)
{
    FadingSoundList& sounds = GetFadingSounds();
    std::erase_if(sounds, [dt](const std::unique_ptr<FadingSound>& sound) { return !sound->Tick(dt); });
}

void ClearFadingSounds() { GetFadingSounds().clear(); }
