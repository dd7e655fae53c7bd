#include "script/story/BacklogVoice.h"

#include "script/story/MessageRecord.h"
#include "shell/core/NotBuilt.h"

namespace {

class NoVoices final : public BacklogVoiceServices {
public:
    int GetSpeakerVolume(const char*, bool) override { return 0; }
    bool ReplayBacklogVoices(size_t) override
    {
        LogNotImplemented("ReplayBacklogVoices");
        return false;
    }
};

NoVoices g_noVoices;
BacklogVoiceServices* g_voices = &g_noVoices;

} // namespace

BacklogVoiceServices& GetBacklogVoices() { return *g_voices; }

void SetBacklogVoices(BacklogVoiceServices* services) { g_voices = services != nullptr ? services : &g_noVoices; }

bool HasPlayableVoice(const MessageRecord& record)
{
    for (const std::string& voice : record.voices)
        if (!voice.empty() && g_voices->GetSpeakerVolume(voice.c_str(), false) > 0)
            return true;
    return false;
}
