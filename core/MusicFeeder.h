// The streaming worker's source of sound: the next bytes of the file, round
// to the start of its data when it loops, on into the loop part after an
// intro, or silence once a stream that plays once has ended.
#pragma once

#include "core/WaveStream.h"

class MusicFeeder {
public:
    // current is positioned at readPosition bytes into its data; loop, when
    // given, follows an intro (MusicMode 2) and replaces it for good.
    MusicFeeder(int mode, WaveStream& current, WaveStream* loop, DWORD readPosition);

    void Fill(BYTE* out, DWORD bytes);
    bool HasEnded() const { return m_ended; }

private:
    // After the end of the data: false when the stream ends here.
    bool WrapAround();

    int m_mode;
    WaveStream* m_current;
    WaveStream* m_loop;
    DWORD m_readPosition;
    bool m_ended = false;
};
