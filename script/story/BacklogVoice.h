// What the backlog asks of the speaker voices: whether a record's voice
// would play (the "♪" mark, the pointer over a row) and replaying a
// record's voices. The speaker voices answer unless a test installs its
// own.
#pragma once

#include <cstddef>

class BacklogVoiceServices {
public:
    virtual ~BacklogVoiceServices() = default;
    // 0..100; 0 when the voice would not play (switched off, no volume).
    virtual int GetSpeakerVolume(const char* voice, bool remember) = 0;
    // Plays every voice of the record in order; true when one played.
    virtual bool ReplayBacklogVoices(size_t record) = 0;
};

BacklogVoiceServices& GetBacklogVoices();
// Null goes back to the speaker voices.
void SetBacklogVoices(BacklogVoiceServices* services);

struct MessageRecord;

// Whether one of the record's voices would play.
bool HasPlayableVoice(const MessageRecord& record);
