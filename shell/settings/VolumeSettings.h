// The volume settings as the dialogs show them: percentages on the sliders,
// stored volumes in the settings. "SoundVolume" and "VoiceVolume" are an
// attenuation plus 10000 (10000 full, 0 silent); "MusicVolume" is linear.
#pragma once

int PercentToMusicVolume(int percent);
int PercentToVolume(int percent);
int VolumePercent(int volume);

// Sound kinds of the sounds that follow a volume setting (DSSound's
// category).
constexpr int kSoundKindEffect = 1;
constexpr int kSoundKindVoice = 2;

// Every playing sound of the kind plays at the kind's setting scaled by its
// own volume percentage.
void ApplySoundVolume(int kind);
