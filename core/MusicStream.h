// The streaming music of the "MUSIC" window: a WAV file played from disk
// through one sound buffer, refilled by a worker thread. Files of up to
// 0x3FFFF bytes of sound play straight from a buffer of their own; longer
// ones, and every intro-then-loop pair, stream through a 256 KiB ring.
//
// The window's thread calls everything here; the worker shares the buffer,
// the pause state and the start time with it under one lock, and is stopped
// by a flag and an event, never killed.
#pragma once

#include <atomic>

#include "engine/sound/DSSound.h"
#include "platform/win32/Sync.h"
#include "platform/win32/Types.h"

enum MusicMode {
    kMusicOnce = 0,
    kMusicLoop = 1,
    kMusicIntroThenLoop = 2, // "...a.wav", then "...b.wav" looping
};

// The loop part of an intro: the character before the extension plus one
// ("bgm01a.wav" gives "bgm01b.wav"). False for a name without an extension.
bool MusicLoopFileName(const char* intro, char* loop);

// Volume 0..10000 under a cap, as the buffer's attenuation: 1% steps of
// 0.5 dB, silent at 0.
LONG MusicVolumeToAttenuation(int volume, int cap);

class MusicStream {
public:
    MusicStream();
    // Stops the worker (waiting at most a second).
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // Starts streaming the file. False when the file is the one playing, or
    // when the previous worker did not stop within a second (the request is
    // dropped).
    bool Play(const char* path, int mode, bool startPaused);
    // Waits at most waitMilliseconds for the worker to stop; false (logged)
    // when it is still winding down.
    bool Stop(DWORD waitMilliseconds);
    // A resume before the stream is ready is kept and starts it.
    void SetPaused(bool paused);
    void SetAttenuation(LONG attenuation);
    // Milliseconds played, paused time left out; 0 when stopped or paused.
    DWORD GetPosition();
    bool IsRunning();

private:
    static DWORD WINAPI ThreadMain(LPVOID self);
    bool WaitForWorker(DWORD milliseconds);
    void Run(const char* path);
    // The stream's sound while the manager still has it; with both locks held.
    DSSound* LiveSound();

    CRITICAL_SECTION m_lock;
    HANDLE m_thread = nullptr;
    HANDLE m_stopEvent = nullptr;
    std::atomic<bool> m_stopRequested{false};
    int m_mode = kMusicOnce;
    char m_requestedPath[MAX_PATH] = {};

    // Under m_lock.
    bool m_running = false;
    bool m_paused = false;
    bool m_looping = false;
    bool m_started = false;
    DWORD m_startTime = 0;
    DWORD m_pausedAt = 0;
    DWORD m_pausedTotal = 0;
    LONG m_attenuation = 0;
    DSSound* m_sound = nullptr;
    char m_playingPath[MAX_PATH] = {};
};
