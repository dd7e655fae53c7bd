// The sounds of menus and system commands ("se001" decide, "se002" cancel,
// "se003" refusal, "se005" the screenshot shutter).
#pragma once

// Plays the sound file of that name (kAssetSound) once, at the "SoundVolume"
// setting: 10000 full, 0 silent.
void PlayMenuSound(const char* name);
