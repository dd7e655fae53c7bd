/*
 * Plays a WAV file from a worker thread, either whole in one buffer or through a ring that the
 * worker keeps topping up. Play retires the previous worker and starts Run on a new thread; Run
 * opens the file, creates the buffer, publishes it as m_sound and then refills until the stop
 * event or the loss of the sound ends it. m_lock guards state shared with callers and g_SoundLock
 * the sound itself; where both are held, m_lock is taken first. Nothing here waits for the worker
 * while holding m_lock, because the worker takes it on its way out.
 */
#include "core/MusicStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/sound/DirectSound.h"
#include "engine/system/Lock.h"
#include "engine/system/Log.h"
#include "platform/win32/Clock.h"
#include "platform/win32/ShellPath.h"
#include "platform/win32/Strings.h"
#include "core/MusicFeeder.h"

namespace {

constexpr DWORD kRingBytes = 0x40000;
constexpr DWORD kLongestUnstreamed = 0x3FFFF;
// The ring is refilled once this much of it has played.
constexpr DWORD kRefillThreshold = 0x7FFF;
constexpr DWORD kRefillPeriodMilliseconds = 100;
constexpr DWORD kPlayWaitMilliseconds = 1000;
constexpr DWORD kDestroyWaitMilliseconds = 1000;

bool SameFormat(const WAVEFORMATEX& a, const WAVEFORMATEX& b)
{
    return a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec && a.wBitsPerSample == b.wBitsPerSample;
}

void FillLocked(DSSound* sound, DWORD offset, DWORD bytes, MusicFeeder& feeder)
{
    LPVOID part1 = nullptr;
    LPVOID part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    IDirectSoundBuffer8* buffer = sound->GetBuffer();
    if (FAILED(buffer->Lock(offset, bytes, &part1, &bytes1, &part2, &bytes2, 0)))
        return;
    // A region that runs past the end of the ring comes back in two parts; they are filled in
    // order because the feeder reads straight on through the file.
    feeder.Fill(static_cast<BYTE*>(part1), bytes1);
    if (part2 != nullptr)
        feeder.Fill(static_cast<BYTE*>(part2), bytes2);
    buffer->Unlock(part1, bytes1, part2, bytes2);
}

} // namespace

bool MusicLoopFileName(const char* intro, char* loop)
{
    std::snprintf(loop, MAX_PATH, "%s", intro);
    char* name = PathFindFileNameA(loop);
    char* dot = std::strrchr(name, '.');
    if (dot == nullptr || dot == name)
        return false;
    // The loop part's name differs in the last character before the dot: "bgm01a.wav" becomes
    // "bgm01b.wav".
    ++dot[-1];
    return true;
}

LONG MusicVolumeToAttenuation(int volume, int cap)
{
    // The lower of volume and cap counts. Volume 5000 with a cap of 8000 gives 50 percent and
    // -2500, or 25 dB down; anything below 100 rounds to 0 percent and is silenced outright.
    const int percent = std::min(volume, cap) * 100 / 10000;
    return percent <= 0 ? -10000 : (percent - 100) * 50;
}

MusicStream::MusicStream() { m_stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr); }

// The worker uses this object to its end, so it is waited for whatever it
// takes; it checks for the stop every tenth of a second.
MusicStream::~MusicStream()
{
    if (!Stop(kDestroyWaitMilliseconds))
        WaitForWorker(INFINITE);
    CloseHandle(m_stopEvent);
}

bool MusicStream::Play(const char* path, int mode, bool startPaused)
{
    {
        ScopedLock lock(m_lock);
        if (m_running && lstrcmpiA(m_playingPath, path) == 0)
            return false;
    }
    // Also collects a worker that ended by itself, for instance on an unreadable file; its handle
    // is still open and the wait returns at once.
    if (m_thread != nullptr && !WaitForWorker(kPlayWaitMilliseconds))
        return false;
    ScopedLock lock(m_lock);
    m_mode = mode;
    m_paused = startPaused;
    m_started = false;
    m_stopRequested = false;
    // The event is a manual-reset one and still set from the last stop; left so, it would end the
    // new worker's loop at its first wait.
    ResetEvent(m_stopEvent);
    std::snprintf(m_requestedPath, sizeof m_requestedPath, "%s", path);
    m_thread = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
    if (m_thread == nullptr)
        LogPrintf("MusicStream: the streaming thread could not start");
    return m_thread != nullptr;
}

bool MusicStream::Stop(DWORD waitMilliseconds)
{
    const bool stopped = m_thread == nullptr || WaitForWorker(waitMilliseconds);
    if (!stopped)
        LogPrintf("MusicStream: the streaming thread has not stopped yet");
    ScopedLock lock(m_lock);
    m_paused = false;
    m_started = false;
    return stopped;
}

// Asks the worker to stop and waits for it; its handle is let go once it has.
bool MusicStream::WaitForWorker(DWORD milliseconds)
{
    m_stopRequested = true;
    SetEvent(m_stopEvent);
    if (WaitForSingleObject(m_thread, milliseconds) != WAIT_OBJECT_0)
        return false;
    CloseHandle(m_thread);
    m_thread = nullptr;
    return true;
}

void MusicStream::SetPaused(bool paused)
{
    ScopedLock lock(m_lock);
    if (!m_running || paused == m_paused) {
        m_paused = paused; // a stream still starting takes it up
        return;
    }
    const DWORD now = timeGetTime();
    ScopedLock soundLock(g_SoundLock);
    DSSound* sound = LiveSound();
    if (paused) {
        if (sound != nullptr)
            sound->GetBuffer()->Stop();
        m_pausedAt = now;
    } else {
        if (sound != nullptr)
            sound->Play(m_looping ? DSBPLAY_LOOPING : 0);
        // A stream that began paused starts its clock here; otherwise the pause just ended is
        // added to the total that GetPosition takes off.
        if (m_started) {
            m_pausedTotal += now - m_pausedAt;
        } else {
            m_started = true;
            m_startTime = now;
            m_pausedTotal = 0;
        }
    }
    m_paused = paused;
}

void MusicStream::SetAttenuation(LONG attenuation)
{
    ScopedLock lock(m_lock);
    m_attenuation = attenuation;
    ScopedLock soundLock(g_SoundLock);
    if (DSSound* sound = LiveSound())
        sound->SetVolume(attenuation);
}

DSSound* MusicStream::LiveSound()
{
    // The manager may have deleted the sound meanwhile, so it is asked before the pointer is used;
    // callers hold g_SoundLock so that the answer stays true.
    return m_sound != nullptr && g_SoundManager != nullptr && g_SoundManager->HasSound(m_sound) ? m_sound : nullptr;
}

DWORD MusicStream::GetPosition()
{
    ScopedLock lock(m_lock);
    if (!m_running || m_paused || !m_started)
        return 0;
    // Started at 1000, paused from 3000 to 5000 and asked at 6000, this gives 3000 ms.
    return timeGetTime() - m_startTime - m_pausedTotal;
}

bool MusicStream::IsRunning()
{
    ScopedLock lock(m_lock);
    return m_running;
}

DWORD WINAPI MusicStream::ThreadMain(LPVOID self)
{
    MusicStream& stream = *static_cast<MusicStream*>(self);
    char path[MAX_PATH];
    std::snprintf(path, sizeof path, "%s", stream.m_requestedPath);
    stream.Run(path);
    return 0;
}

void MusicStream::Run(const char* path)
{
    WaveStream file;
    if (g_SoundManager == nullptr || !file.Open(path)) {
        LogPrintf("MusicStream: \"%s\" is not a WAV file that can play", path);
        return;
    }
    const DWORD dataBytes = file.Layout().dataBytes;
    if (dataBytes == 0)
        return;
    // An intro is streamed however short it is, because the loop part has to follow it in the same
    // buffer.
    const bool streamed = m_mode == kMusicIntroThenLoop || dataBytes > kLongestUnstreamed;
    const DWORD bufferBytes = streamed ? kRingBytes : dataBytes;
    DSSound* sound = nullptr;
    if (FAILED(g_SoundManager->CreateWaveBuffer(path, &sound, DSBCAPS_CTRLVOLUME, bufferBytes, 1.0f)))
        return;

    const DWORD filled = std::min(bufferBytes, dataBytes);
    // A full ring is next written at its start; a shorter intro leaves the rest of the ring to the
    // first refill.
    DWORD lastWrite = filled >= kRingBytes ? 0 : filled;
    file.SeekData(filled);
    WaveStream loopFile;
    char loopPath[MAX_PATH];
    const bool haveLoop = m_mode == kMusicIntroThenLoop && MusicLoopFileName(path, loopPath) && loopFile.Open(loopPath) &&
                          SameFormat(loopFile.Layout().format, file.Layout().format);
    if (m_mode == kMusicIntroThenLoop && !haveLoop)
        LogPrintf("MusicStream: \"%s\" has no loop part; the intro loops", path);
    MusicFeeder feeder(m_mode, file, haveLoop ? &loopFile : nullptr, filled);

    {
        ScopedLock lock(m_lock);
        m_sound = sound;
        m_looping = m_mode != kMusicOnce || bufferBytes < dataBytes;
        sound->SetVolume(m_attenuation);
        // A paused stream is left for SetPaused to start, and one told to stop during loading
        // isn't started at all.
        if (!m_paused && !m_stopRequested) {
            sound->Play(m_looping ? DSBPLAY_LOOPING : 0);
            m_started = true;
            m_startTime = timeGetTime();
            m_pausedTotal = 0;
        }
        m_running = true;
        std::snprintf(m_playingPath, sizeof m_playingPath, "%s", path);
    }

    while (WaitForSingleObject(m_stopEvent, kRefillPeriodMilliseconds) == WAIT_TIMEOUT) {
        // The manager deletes its sounds only under this lock.
        ScopedLock soundLock(g_SoundLock);
        if (g_SoundManager == nullptr || !g_SoundManager->HasSound(sound))
            break;
        DWORD status = 0;
        DWORD play = 0;
        sound->GetBuffer()->GetStatus(&status);
        if (status & DSBSTATUS_PLAYING)
            sound->GetCurrentPosition(&play, nullptr);
        if (!streamed || !(status & DSBSTATUS_PLAYING))
            continue;
        // Unsigned wrap-around keeps this right when play is behind lastWrite: 0x1000 minus
        // 0x3F000 modulo the ring gives 0x2000 bytes.
        const DWORD freeBytes = (play - lastWrite) % kRingBytes;
        if (freeBytes > kRefillThreshold) {
            FillLocked(sound, lastWrite, freeBytes, feeder);
            lastWrite = play;
        }
    }

    ScopedLock lock(m_lock);
    ScopedLock soundLock(g_SoundLock);
    // Released only if the manager hasn't deleted it already.
    if (LiveSound() != nullptr)
        sound->Release();
    m_sound = nullptr;
    m_running = false;
    m_playingPath[0] = '\0';
}
