// What the settings dialogs need of the story engine: the message window's
// colour and whether voices can play. The running story answers unless a
// test installs its own link. (The speakers are the story's table in
// script/story/SpeakerVoices.h.)
#pragma once

class SettingsStoryLink {
public:
    virtual ~SettingsStoryLink() = default;
    virtual void UpdateMessageWindowColor() {}
    virtual bool VoiceAvailable() { return false; }
};

SettingsStoryLink& GetSettingsStoryLink();
// Null goes back to the running story.
void SetSettingsStoryLink(SettingsStoryLink* link);
