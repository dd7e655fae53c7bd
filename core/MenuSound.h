// The sounds of menus and system commands ("se001" decide, "se002" cancel,
// "se003" refusal, "se005" the screenshot shutter). Tests listen in.
#pragma once

#include <functional>

// Plays the sound file of that name (kAssetSound) once, at the "SoundVolume"
// setting: 10000 full, 0 silent.
void PlayMenuSound(const char* name);
// A player receives the names instead of the sound files playing; an empty
// one goes back to the files.
void SetMenuSoundPlayer(std::function<void(const char* name)> player);
