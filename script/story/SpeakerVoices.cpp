/*
 * Plays the story's voices and keeps a volume, on/off switches and a sample voice for each
 * speaker. FindSpeaker turns a voice name into a row of the speaker table, and the same index
 * selects the setting and the sample. LoadVoiceSettings fills the settings from the registry,
 * GetSpeakerVolume combines them with the global switches, and PlayVoice starts the sound at the
 * result. One voice is current at a time, in g_CurrentVoice; later uses first ask the sound
 * manager whether it still has that sound.
 */
#include "script/story/SpeakerVoices.h"

#include <map>
#include <string>

#include "engine/files/DataPath.h"
#include "engine/sound/DirectSound.h"
#include "engine/sound/SoundAttenuation.h"
#include "engine/system/Random.h"
#include "engine/system/Registry.h"
#include "platform/win32/Strings.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StoryNeighbours.h"
#include "script/story/StoryScene.h"
#include "core/Settings.h"

// The order matters: FindSpeaker takes the first code that matches the start of a name, so "LaTm"
// must stand before "La" or its voices would go to the wrong row. The last row, with firstId 0,
// ends the search. The final column names the speaker's registry value, so changing it loses the
// saved setting.
const SpeakerVoice g_SpeakerVoices[kSpeakerCount + 1] = {
    {1230, 1409, 1, 0, "Mg", "MISHAGUJI"}, {1231, 1410, 1, 0, "Sl", "DRAGON"},
    {1422, 1425, 1, 0, "Ts", "TETSUYA"},   {1423, 1426, 1, 0, "Ht", "TETSUYA_H"},
    {1225, 1404, 0, 0, "Me", "MENS"},      {1407, 1405, 1, 1, "Ka", "KAEDE"},
    {1222, 1406, 1, 1, "Tu", "TSUBAKI"},   {1223, 1408, 1, 1, "Ri", "RIKO"},
    {1229, 1418, 1, 1, "My", "MAYU"},      {1355, 1414, 1, 1, "Yu", "YUZU"},
    {1226, 1415, 1, 1, "Hn", "HANA"},      {1227, 1416, 1, 1, "Ki", "KIRI"},
    {1228, 1417, 1, 1, "Sk", "SAKIKO"},    {1233, 1420, 1, 1, "LaTm", "TOMOKO"},
    {1232, 1419, 1, 1, "Ma", "MAMUSHI"},   {1424, 1427, 1, 1, "Ch", "CHIAKI"},
    {1234, 1412, 0, 1, "La", "LADIES"},    {0, 0, 0, 0, nullptr, nullptr},
};

SpeakerVoiceSetting g_SpeakerVoiceSettings[kSpeakerCount];
int32_t g_VoiceEnable = 1;
float g_VoicePowerGain = 5.0f;
int32_t g_EffectiveVoiceVolume = 0;
DSSound* g_CurrentVoice = nullptr;

float VoiceGain() { return g_VoicePower != 0 ? g_VoicePowerGain : 1.0f; }

namespace {

constexpr const char* kVoiceKey = "voice";
constexpr DWORD kVoiceFlags = 128;
constexpr int32_t kVoiceCategory = 2;
constexpr int kFullVolume = 100;

// Loaded on first use, written back at exit.
struct SampleVoices {
    bool loaded = false;
    std::map<int, std::string> names;
};
SampleVoices g_samples;

std::map<int, std::string>& Samples()
{
    // Set even when the registry holds no samples, so it is read once until SaveSampleVoices
    // resets the state. Speakers without a sample get no entry.
    if (!g_samples.loaded) {
        g_samples.loaded = true;
        for (int i = 0; i < kSpeakerCount; ++i) {
            std::string name;
            if (RegReadString(kVoiceKey, (std::string("S_") + g_SpeakerVoices[i].name).c_str(), &name) &&
                !name.empty())
                g_samples.names[i] = name;
        }
    }
    return g_samples.names;
}

// "male" or "female": 1 when absent.
bool SexSwitchOn(const char* value)
{
    int32_t on = 1;
    DWORD read = 0;
    // A value of the wrong size counts as absent, and the read may have changed the variable, so
    // the default is set again.
    if (!RegReadValue(kVoiceKey, value, &on, sizeof on, &read) || read != sizeof on)
        on = 1;
    return on != 0;
}

int32_t SexBit(const SpeakerVoice& speaker, bool maleOn, bool femaleOn)
{
    // Gives the bit to set in a setting: 0 while the speaker's sex is switched on, the mask when
    // it is off.
    return (speaker.female != 0 ? femaleOn : maleOn) ? 0 : kSpeakerSexOff;
}

bool IsEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

} // namespace

int FindSpeaker(const char* voice)
{
    if (voice == nullptr)
        return kSpeakerCount;
    const std::string_view name(voice);
    // Compares just the length of the code and ignores case, so "latm012" finds the row of "LaTm".
    // The size test keeps names shorter than the code from being read past their end.
    // kSpeakerCount as the result means not found.
    for (int i = 0; g_SpeakerVoices[i].firstId != 0; ++i) {
        const std::string_view code(g_SpeakerVoices[i].code);
        if (name.size() >= code.size() && CompareCp932NoCase(name.data(), code.size(), code.data(), code.size()) == 0)
            return i;
    }
    return kSpeakerCount;
}

void LoadVoiceSettings()
{
    const bool maleOn = SexSwitchOn("male");
    const bool femaleOn = SexSwitchOn("female");
    for (int i = 0; i < kSpeakerCount; ++i) {
        SpeakerVoiceSetting& setting = g_SpeakerVoiceSettings[i];
        int32_t value = 0;
        DWORD read = 0;
        // A missing or wrongly sized value is only marked here; GetSpeakerVolume puts in the full
        // volume when the speaker's first voice comes.
        setting.missing = RegReadValue(kVoiceKey, g_SpeakerVoices[i].name, &value, sizeof value, &read) == 0 ||
                                  read != sizeof value
                              ? 1
                              : 0;
        if (setting.missing == 0)
            setting.value = value;
        // The sex bit is not trusted from the stored value but worked out anew from the two
        // switches.
        setting.value = (setting.value & ~kSpeakerSexOff) | SexBit(g_SpeakerVoices[i], maleOn, femaleOn);
    }
}

void SetSpeakerVoice(int firstId, int volume, bool on)
{
    const bool maleOn = SexSwitchOn("male");
    const bool femaleOn = SexSwitchOn("female");
    for (int i = 0; i < kSpeakerCount; ++i) {
        if (g_SpeakerVoices[i].firstId != firstId)
            continue;
        // Limits the volume to 0..100, so 130 is kept as 100. Only the setting in memory changes
        // here; the registry is not written.
        const int32_t clamped = volume < 0 ? 0 : volume > kFullVolume ? kFullVolume : volume;
        // A value set here is no longer missing: the first voice must not
        // put it back to 100.
        g_SpeakerVoiceSettings[i].missing = 0;
        g_SpeakerVoiceSettings[i].value =
            clamped | (on ? 0 : kSpeakerOff) | SexBit(g_SpeakerVoices[i], maleOn, femaleOn);
        return;
    }
}

int GetSpeakerVolume(const char* voice, bool remember)
{
    if (IsEmpty(voice))
        return 0;
    // A leading underscore marks a voice outside the speaker table. It returns before the voice
    // switches are tested, so those do not silence it here.
    if (voice[0] == '_')
        return kFullVolume;
    const int index = FindSpeaker(voice);
    if (index == kSpeakerCount)
        return 0;
    // Remembered before the switches are tested, so a silenced speaker gets a sample voice as
    // well.
    if (remember)
        Samples()[index] = voice;
    SpeakerVoiceSetting& setting = g_SpeakerVoiceSettings[index];
    if (setting.missing != 0) {
        // The switches in bits 16 and 17 stay: a speaker of a sex switched
        // off stays silent on its first voice too.
        setting.missing = 0;
        setting.value = (setting.value & ~kSpeakerVolumeMask) | kFullVolume;
        // The registry gets the plain volume, without the switch bits kept in memory.
        RegWriteDword(kVoiceKey, g_SpeakerVoices[index].name, kFullVolume);
    }
    if (g_VoiceEnable == 0 || g_VoiceVolume <= 0 || voice[0] == '*' ||
        (setting.value & (kSpeakerOff | kSpeakerSexOff)) != 0)
        return 0;
    return setting.value & kSpeakerVolumeMask;
}

int PlayVoice(const char* voice, bool remember)
{
    // Set even if nothing will sound, so the page counts as voiced for a silent speaker or while
    // skipping too.
    g_VoicePlayed = 1;
    const int volume = GetSpeakerVolume(voice, remember);
    // Silence is not a failure and answers 1; 0 means that the sound could not be made. A voice
    // already playing goes on, since the stop comes later.
    if (volume < 1 || g_SkipRunning != 0)
        return 1;
    _stopvoice();
    // _stopvoice has just cleared this, so it must be set again.
    g_VoicePlayed = 1;
    if (g_SoundManager == nullptr)
        return 0;
    char path[MAX_PATH];
    if (BuildDataPath(path, kAssetVoice, voice) == nullptr ||
        FAILED(g_SoundManager->CreateWaveBuffer(path, &g_CurrentVoice, kVoiceFlags, 0, VoiceGain()))) {
        g_CurrentVoice = nullptr;
        return 0;
    }
    g_CurrentVoice->m_category = kVoiceCategory;
    g_CurrentVoice->m_volumePercent = volume;
    // DirectSound counts attenuation in hundredths of a decibel, from 0 at full volume down to
    // -10000, so a voice volume of 8000 becomes -2000. Below 100 percent the speaker's share is
    // applied to the converted volume, not to the attenuation itself, and the result is converted
    // back. g_EffectiveVoiceVolume keeps it on the setting's scale, where _fadevoice needs it.
    LONG attenuation = g_VoiceVolume - 10000;
    if (volume >= kFullVolume) {
        g_EffectiveVoiceVolume = g_VoiceVolume;
    } else {
        attenuation = VolumeToAttenuation(AttenuationToVolume(attenuation) * volume / 100);
        g_EffectiveVoiceVolume = attenuation + 10000;
    }
    g_CurrentVoice->SetVolume(attenuation);
    g_CurrentVoice->Play(0);
    // A voice that starts drops whatever wait was still pending.
    g_WaitMs = 0;
    return 1;
}

bool IsVoicePlaying()
{
    // The manager may no longer have the sound, so the pointer is checked with HasSound before it
    // is followed.
    if (g_CurrentVoice == nullptr || g_SoundManager == nullptr || !g_SoundManager->HasSound(g_CurrentVoice))
        return false;
    DWORD status = 0;
    return g_CurrentVoice->GetBuffer() != nullptr && SUCCEEDED(g_CurrentVoice->GetBuffer()->GetStatus(&status)) &&
           (status & DSBSTATUS_PLAYING) != 0;
}

void ReleaseCurrentVoice()
{
    if (g_CurrentVoice != nullptr && g_SoundManager != nullptr && g_SoundManager->HasSound(g_CurrentVoice))
        g_CurrentVoice->Release();
    // Cleared in either case, so a pointer the manager no longer knows is not kept.
    g_CurrentVoice = nullptr;
}

bool GetSpeakerSampleVoice(int index, char* buffer, size_t size)
{
    const auto& samples = Samples();
    const auto found = samples.find(index);
    if (found == samples.end() || found->second.empty() || buffer == nullptr || size == 0)
        return false;
    // The limit keeps the size within the int the call takes. The count includes the terminator,
    // so a longer name is cut to size - 1 bytes.
    lstrcpynA(buffer, found->second.c_str(), static_cast<int>(size > 0x7fffffff ? 0x7fffffff : size));
    return true;
}

void SaveSampleVoices()
{
    // Goes to the map directly instead of through Samples(): if no sample was ever needed it is
    // empty, and the stored values stay untouched. The written size includes the terminator.
    for (const auto& [index, name] : g_samples.names)
        RegWriteValue(kVoiceKey, (std::string("S_") + g_SpeakerVoices[index].name).c_str(), REG_SZ, name.c_str(),
                      static_cast<DWORD>(name.size() + 1));
    g_samples = SampleVoices{};
}

bool ReplayBacklogVoices(int record)
{
    // Replays only from an open backlog with voices switched on, and checks the record number
    // before it is used as an index.
    if (!IsBacklogOpen() || g_VoiceEnable == 0 || g_VoiceVolume <= 0 || record < 0 ||
        static_cast<size_t>(record) >= g_MessageLog.records.size())
        return false;
    bool played = false;
    for (const std::string& voice : g_MessageLog.records[static_cast<size_t>(record)].voices)
        if (!voice.empty() && PlayVoice(voice.c_str(), true) == 1)
            played = true;
    return played;
}

void _playvoice(const char* voice)
{
    PlayVoice(voice, true);
    // Logged whether or not it sounded, so a voice that was skipped can still be replayed from the
    // backlog.
    AddMessageVoice(voice != nullptr ? voice : "");
}

void _stopvoice()
{
    ReleaseCurrentVoice();
    g_VoicePlayed = 0;
}

void _fadevoice(int volume, double seconds)
{
    if (g_CurrentVoice == nullptr || g_SoundManager == nullptr || !g_SoundManager->HasSound(g_CurrentVoice))
        return;
    g_CurrentVoice->m_volumePercent = volume;
    // The percentage is taken relative to the volume the voice was started with, not to full
    // volume.
    g_CurrentVoice->FadeVolume(SettingPercentAttenuation(volume, g_EffectiveVoiceVolume),
                               SecondsToMilliseconds(seconds));
}

int _random(int a, int b)
{
    // Equal arguments are a case of their own: _random(6, 6) draws below 6. Otherwise the order
    // does not matter and both ends can come up: _random(6, 1) has span 6, draws 0 to 5 and
    // answers 1 to 6.
    if (a == b)
        return RandomIntBelow(a);
    const int64_t low = a < b ? a : b;
    const int64_t high = a < b ? b : a;
    const int64_t span = high - low + 1;
    // One generator value, as RandomIntBelow draws it, over a span that
    // may not fit an int.
    const int64_t drawn = static_cast<int64_t>(g_Random.Next() >> 1) % span;
    return static_cast<int>(low + drawn);
}
