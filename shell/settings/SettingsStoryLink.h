// What the settings dialogs need of the story engine: the message window's
// colour, whether voices can play, and its table of speakers. The story
// engine installs its link; until then there are no speakers and no voice.
#pragma once

#include <string>

// One speaker row of a voice page.
struct SpeakerEntry {
    int buttonId;         // the row's push button (name and volume)
    int checkId;          // the row's check box (voice on)
    std::string name;     // CP932; the value name under the registry key "voice"
    bool needsStoredValue; // shown as "？？？" until a value is stored
    bool male;            // the group switch that governs the row
    int page;             // 0: the first voice page, 1: the second
};

class SettingsStoryLink {
public:
    virtual ~SettingsStoryLink() = default;
    virtual void UpdateMessageWindowColor() {}
    virtual bool VoiceAvailable() { return false; }
    virtual int SpeakerCount() { return 0; }
    virtual SpeakerEntry Speaker(int index) { return {}; }
    // Applies a speaker's volume (percent) and voice switch.
    virtual void SetSpeakerVoice(int index, int volume, bool on) {}
    // The speaker's sample voice file name, "" for the default.
    virtual std::string GetSpeakerSampleVoice(int index) { return {}; }
};

SettingsStoryLink& GetSettingsStoryLink();
// Null goes back to the neutral link.
void SetSettingsStoryLink(SettingsStoryLink* link);
