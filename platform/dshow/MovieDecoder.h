// One movie file decoded by FFmpeg on a worker thread: pictures into a short
// queue of BGRA frames shown by the movie clock, sound into a streaming
// DirectSound buffer kept a little ahead of the clock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dsound/DSound.h"
#include "platform/win32/Types.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;

namespace platform::movie {

// Seconds of movie time; runs only between Run and Stop.
class MovieClock {
public:
    void Run();
    void Stop();
    void Reset();
    double Seconds() const;
    bool IsRunning() const { return m_running; }

private:
    using Clock = std::chrono::steady_clock;
    bool m_running = false;
    double m_before = 0.0; // seconds counted before the current run
    Clock::time_point m_runSince;
};

class MovieDecoder {
public:
    // Null, with the result to report, when the file cannot be played.
    static std::unique_ptr<MovieDecoder> Open(const std::string& path, HRESULT* result);
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    bool HasVideo() const { return m_video != nullptr; }
    LONG Width() const { return m_width; }
    LONG Height() const { return m_height; }

    // Called on the worker thread once the whole movie has played.
    void SetCompletionHandler(std::function<void()> handler);

    void Run();
    void Stop();
    void SeekToStart();
    // 100-nanosecond units.
    LONGLONG Position();
    HRESULT SetVolume(LONG volume);
    LONG GetVolume();

    // The picture due at the clock; false before the first one.
    bool LockFrame(const BYTE** pixels, LONG* pitch, DWORD* sequence);

private:
    MovieDecoder() = default;
    HRESULT OpenFile(const std::string& path);
    HRESULT OpenDecoder(int stream, AVCodecContext** context);
    bool CreateSoundBuffer();
    void Worker();
    // With m_mutex held: whether the worker has to wait before decoding more.
    bool MustWait() const;
    void DecodePacket(AVPacket* packet);
    void ReceiveVideoFrames();
    void ReceiveAudioFrames();
    void QueuePicture(const AVFrame* frame);
    void AdvancePictures();
    void WriteSound(const BYTE* bytes, DWORD count);
    void TopUpSilence();
    void Rewind();
    DWORD PlayedSoundBytes() const;

    // FFmpeg objects, used by the worker (and by Open before it starts).
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_audio = nullptr;
    int m_videoStream = -1;
    int m_audioStream = -1;
    SwsContext* m_scaler = nullptr;
    SwrContext* m_resampler = nullptr;
    AVFrame* m_frame = nullptr;
    std::vector<BYTE> m_soundScratch;
    LONG m_width = 0;
    LONG m_height = 0;

    // Sound: a ring a few seconds long, written m_soundWritten bytes so far.
    IDirectSound8* m_sound = nullptr;
    IDirectSoundBuffer* m_soundBuffer = nullptr;
    LONG m_volume = 0;

    struct Picture {
        double seconds;
        size_t slot;
    };

    // Shared with the worker.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    MovieClock m_clock;
    std::deque<Picture> m_queue;
    std::vector<std::vector<BYTE>> m_slots;
    std::vector<size_t> m_freeSlots;
    ptrdiff_t m_shownSlot = -1;
    DWORD m_sequence = 0;
    uint64_t m_soundWritten = 0;
    uint64_t m_soundEnd = 0; // the written bytes that were sound, not silence
    double m_videoEnd = 0.0;
    bool m_endOfFile = false;
    bool m_completed = false;
    bool m_rewind = false;
    bool m_quit = false;
    std::function<void()> m_onComplete;
    std::thread m_worker;
};

} // namespace platform::movie
