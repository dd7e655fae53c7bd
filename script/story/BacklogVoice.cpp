/*
 * Passes the backlog's voice questions to a replaceable service, which is the speaker voices by
 * default. g_voices is never null, so it is used without a test; an installed service is not owned
 * here and must outlive its use.
 */
#include "script/story/BacklogVoice.h"

#include <climits>

#include "script/story/MessageRecord.h"
#include "script/story/SpeakerVoices.h"

namespace {

class SpeakerBacklogVoices final : public BacklogVoiceServices {
public:
    int GetSpeakerVolume(const char* voice, bool remember) override { return ::GetSpeakerVolume(voice, remember); }
    bool ReplayBacklogVoices(size_t record) override
    {
        // The replay takes an int, so a larger index fails here rather than being cut by the cast.
        return record <= INT_MAX && ::ReplayBacklogVoices(static_cast<int>(record));
    }
};

SpeakerBacklogVoices g_speakerVoices;
BacklogVoiceServices* g_voices = &g_speakerVoices;

} // namespace

BacklogVoiceServices& GetBacklogVoices() { return *g_voices; }

void SetBacklogVoices(BacklogVoiceServices* services) { g_voices = services != nullptr ? services : &g_speakerVoices; }

bool HasPlayableVoice(const MessageRecord& record)
{
    for (const std::string& voice : record.voices)
        if (!voice.empty() && g_voices->GetSpeakerVolume(voice.c_str(), false) > 0)
            return true;
    return false;
}
