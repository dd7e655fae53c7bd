// Speaker voices: per speaker a volume and switches under the registry key
// "voice", the last voice heard from each speaker as the settings page's
// sample, and one voice playing at a time at its speaker's volume.
#pragma once

#include <cstddef>
#include <cstdint>

class DSSound;

// One speaker: the settings page names it by its first control id.
struct SpeakerVoice {
    int32_t firstId;
    int32_t secondId;
    int32_t flag; // 0 for the crowd speakers
    int32_t female;
    const char* code; // the beginning of its voice file names
    const char* name; // its value under "voice"
};

constexpr int kSpeakerCount = 17;
// In search order, ended by an entry whose first id is 0.
extern const SpeakerVoice g_SpeakerVoices[kSpeakerCount + 1];

// SpeakerVoiceSetting::value.
constexpr int32_t kSpeakerVolumeMask = 0xffff;
constexpr int32_t kSpeakerOff = 1 << 16;
constexpr int32_t kSpeakerSexOff = 1 << 17; // the switch of the speaker's sex is off

struct SpeakerVoiceSetting {
    int32_t missing = 0; // the registry had no value for the speaker
    int32_t value = 0;
};
extern SpeakerVoiceSetting g_SpeakerVoiceSettings[kSpeakerCount];

extern int32_t g_VoiceEnable;           // the voice switch, on at start
extern float g_VoicePowerGain;          // the gain while "VoicePower" is on
extern int32_t g_EffectiveVoiceVolume;  // the current voice's volume, for _fadevoice
extern DSSound* g_CurrentVoice;         // the voice playing, null when none

// The gain voices play with: g_VoicePowerGain while "VoicePower" is on, else 1.
float VoiceGain();

// The speaker whose code begins the name (letter case aside), first match
// in table order; kSpeakerCount when none does.
int FindSpeaker(const char* voice);

// Start-up: the switches "male" and "female" and every speaker's value.
void LoadVoiceSettings();
// The settings page's change (memory only): volume 0..100 and switch.
void SetSpeakerVoice(int firstId, int volume, bool on);
// 0..100; 0 means the voice is not played. "_" voices are system voices at 100.
int GetSpeakerVolume(const char* voice, bool remember);
// 1 when played or nothing to play, 0 when the sound could not be made.
int PlayVoice(const char* voice, bool remember);
bool IsVoicePlaying();
// Drops the voice playing (without touching the page's voice mark).
void ReleaseCurrentVoice();

// The last voice heard from the speaker, cut to the buffer; false when none.
bool GetSpeakerSampleVoice(int index, char* buffer, size_t size);
// Writes every sample back as "S_" + name and forgets them (program exit).
void SaveSampleVoices();
// Plays the voices of a backlog record again; true when any played.
bool ReplayBacklogVoices(int record);

// Script functions.
void _playvoice(const char* voice);
void _stopvoice();
// Fades the voice playing to a percent of its own volume; nothing when none plays.
void _fadevoice(int volume, double seconds);
// a == b: 0 .. a - 1; otherwise the smaller .. the larger, both included.
int _random(int a, int b);
