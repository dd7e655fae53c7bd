#include "shell/settings/SettingsStoryLink.h"

#include "engine/system/ServiceSlot.h"
#include "script/story/SpeakerVoices.h"
#include "script/story/TextPlanes.h"

namespace {

// The running story scene: its message window takes the new colour at once
// and voices play while its voice switch is on.
class StorySettingsLink final : public SettingsStoryLink {
public:
    void UpdateMessageWindowColor() override { ::UpdateMessageWindowColor(); }
    bool VoiceAvailable() override { return g_VoiceEnable != 0; }
};

ServiceSlot<SettingsStoryLink, StorySettingsLink> g_link;

} // namespace

SettingsStoryLink& GetSettingsStoryLink() { return g_link.Get(); }

void SetSettingsStoryLink(SettingsStoryLink* link) { g_link.Set(link); }
