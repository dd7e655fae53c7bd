// Sound effects and voices of the battle effects, played once by asset name
// at a percent of the user's volume setting, and the list of fading sounds
// that the effect registry advances and empties.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/win32/Types.h"

class DSSound;

// Plays "sound\NAME" (".ogg", else ".wav") once at volumePercent of the
// sound setting, clamped to full volume. With the setting at 0 nothing plays
// and 1 is returned; otherwise the sound layer's result.
int PlaySe(const char* name, int volumePercent);
// Plays "voice\NAME" (".ogg", else ".wav") once at the voice setting; 1
// without playing when that is 0.
int PlayVoice(const char* name);

// A player receives each effect sound's path and attenuation (hundredths of
// a decibel) instead of the file playing; an empty one goes back to the files.
void SetEffectSoundPlayer(std::function<HRESULT(const char* path, LONG volume)> player);

// A playing sound whose volume percent rises from start to target over
// fadeIn, holds, and moves towards end from fadeOutStart until duration.
struct FadingSound {
    // Holds one reference of the sound.
    explicit FadingSound(DSSound* sound);
    ~FadingSound();
    FadingSound(const FadingSound&) = delete;
    FadingSound& operator=(const FadingSound&) = delete;

    // False once the duration has passed.
    bool Tick(double dt);

    DSSound* sound;
    double duration = 0.0;
    double elapsed = 0.0;
    int32_t target = 100;  // percent held between the fades
    int32_t current = 0;   // percent last applied
    int32_t start = 0;     // percent the fade-in starts at
    int32_t end = 0;       // percent the fade-out ends at
    double fadeIn = 0.0;   // seconds; 0 none
    double fadeOutStart = 0.0; // seconds of elapsed time; 0 none

private:
    void Apply(int32_t percent);
};

using FadingSoundList = std::vector<std::unique_ptr<FadingSound>>;
FadingSoundList& GetFadingSounds();

// Ticks every entry in order, dropping those that end.
void UpdateFadingSounds(double dt);
void ClearFadingSounds();
