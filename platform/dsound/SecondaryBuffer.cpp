/*
 * Plays a block of PCM bytes through an OpenAL source by keeping a short queue of converted chunks
 * ahead of the play position. The interface methods mostly change state under the device mutex and
 * leave the OpenAL work to Service, which acts on it at its next pass. Service takes a source when
 * play begins, reclaims finished chunks, queues new ones and works out the play position. When
 * play stops or ends it gives the source up, so an idle buffer soon holds none. Written bytes
 * reach the sound only through Unlock, and only chunks queued after that carry them.
 */
#include "platform/dsound/SecondaryBuffer.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/dsound/BufferCommon.h"

namespace platform::sound {

namespace {

// Each queued chunk holds this share of a second; with four of them queued the
// play position is never more than a tenth of a second behind what was fed.
constexpr DWORD kChunksPerSecond = 40;
// At 22050 Hz a chunk is 22050 / 40 = 551 frames, so four chunks hold 2204 frames, just under 100
// ms.
constexpr size_t kQueueDepth = 4;

// One run of source frames to interleaved 16-bit stereo. A mono sample goes to
// both sides; the pan attenuates one side only, as DirectSound pans.
void ConvertToStereo16(const BYTE* source, DWORD frames, const WAVEFORMATEX& format, float left, float right,
                       int16_t* out)
{
    const bool sixteenBits = format.wBitsPerSample == 16;
    const bool stereo = format.nChannels == 2;
    // 16-bit stereo with no pan is already in the output layout. The exact float comparison works
    // because QueueChunk passes a literal 1.0f for a side it does not attenuate.
    if (sixteenBits && stereo && left == 1.0f && right == 1.0f) {
        std::memcpy(out, source, frames * 4);
        return;
    }
    auto sample = [&](DWORD index) -> int {
        if (sixteenBits) {
            int16_t value;
            // Copied bytewise, so the source address needs no 16-bit alignment.
            std::memcpy(&value, source + index * 2, 2);
            return value;
        }
        // 8-bit PCM is unsigned around 128: 128 becomes 0, 0 becomes -32768 and 255 becomes 32512.
        return (static_cast<int>(source[index]) - 128) * 256;
    };
    for (DWORD frame = 0; frame < frames; ++frame) {
        const int first = sample(frame * format.nChannels);
        const int second = stereo ? sample(frame * 2 + 1) : first;
        out[frame * 2] = static_cast<int16_t>(std::lround(first * left));
        out[frame * 2 + 1] = static_cast<int16_t>(std::lround(second * right));
    }
}

} // namespace

// Takes ownership of both byte arrays. The buffer is attached last, because from then on the
// service thread may call Service on it as soon as the mutex is free.
SecondaryBuffer::SecondaryBuffer(std::shared_ptr<SoundDevice> device, DWORD flags, const WAVEFORMATEX& format,
                                 std::unique_ptr<BYTE[]> data, std::unique_ptr<BYTE[]> playData, DWORD bytes)
    : m_device(std::move(device)),
      m_flags(flags),
      m_format(format),
      m_bytes(bytes),
      m_playableBytes(bytes - bytes % format.nBlockAlign),
      m_chunkBytes(std::max<DWORD>(1, format.nSamplesPerSec / kChunksPerSecond) * format.nBlockAlign),
      m_data(std::move(data)),
      m_playData(std::move(playData)),
      m_frequency(format.nSamplesPerSec)
{
    // 8-bit samples rest at 0x80; zero bytes would be the lowest level, not silence.
    const int silence = format.wBitsPerSample == 8 ? 0x80 : 0;
    std::memset(m_data.get(), silence, bytes);
    std::memset(m_playData.get(), silence, bytes);
    // Room for one full chunk of stereo output, the most QueueChunk converts at a time.
    m_stereo.resize(static_cast<size_t>(m_chunkBytes / format.nBlockAlign) * 2);
    std::lock_guard<std::mutex> lock(m_device->Mutex());
    m_device->Attach(this);
}

// Detaching under the mutex means no service pass can be using the buffer while it goes away. The
// OpenAL names are handed to the device, which deletes them later with its context current.
SecondaryBuffer::~SecondaryBuffer()
{
    std::lock_guard<std::mutex> lock(m_device->Mutex());
    m_device->Detach(this, GiveUpSource());
}

HRESULT SecondaryBuffer::QueryInterface(const GUID& iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (!IsEqualGUID(iid, IID_IDirectSoundBuffer8) && !IsEqualGUID(iid, IID_IDirectSoundBuffer)) {
        *object = nullptr;
        return DSERR_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<IDirectSoundBuffer8*>(this);
    return DS_OK;
}

HRESULT SecondaryBuffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor)
{
    std::lock_guard<std::mutex> lock(m_device->Mutex());
    if (playCursor != nullptr)
        *playCursor = m_playPosition;
    // While playing, the write cursor is where the next chunk will be read, so bytes from there on
    // can still be changed in time.
    if (writeCursor != nullptr)
        *writeCursor = m_playing && m_feedPosition < m_bytes ? m_feedPosition : m_playPosition;
    return DS_OK;
}

HRESULT SecondaryBuffer::GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written)
{
    return CopyWaveFormat(m_format, format, size, written);
}

HRESULT SecondaryBuffer::GetVolume(LONG* volume)
{
    if (volume == nullptr)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_device->Mutex());
    *volume = m_volume;
    return DS_OK;
}

HRESULT SecondaryBuffer::GetPan(LONG* pan)
{
    if (pan == nullptr)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_device->Mutex());
    *pan = m_pan;
    return DS_OK;
}

HRESULT SecondaryBuffer::GetFrequency(DWORD* frequency)
{
    if (frequency == nullptr)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_device->Mutex());
    *frequency = m_frequency;
    return DS_OK;
}

HRESULT SecondaryBuffer::GetStatus(DWORD* status)
{
    if (status == nullptr)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_device->Mutex());
    *status = m_playing ? (DSBSTATUS_PLAYING | (m_looping ? DSBSTATUS_LOOPING : 0)) : 0;
    return DS_OK;
}

// Hands out pointers into the game's copy, in two parts when the range runs past the end. With
// 1000 bytes, offset 900 and length 300, part 1 is 100 bytes at 900 and part 2 is 200 bytes at 0.
// The mutex is not held between Lock and Unlock, so playing goes on meanwhile.
HRESULT SecondaryBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2,
                              DWORD* bytes2, DWORD flags)
{
    if (part1 == nullptr || bytes1 == nullptr)
        return DSERR_INVALIDPARAM;
    if (flags & DSBLOCK_ENTIREBUFFER)
        bytes = m_bytes;
    // GetCurrentPosition takes the device mutex, which is not recursive, so Lock must not already
    // hold it here.
    if (flags & DSBLOCK_FROMWRITECURSOR)
        GetCurrentPosition(nullptr, &offset);
    if (offset >= m_bytes || bytes == 0 || bytes > m_bytes)
        return DSERR_INVALIDPARAM;
    const DWORD first = std::min(bytes, m_bytes - offset);
    *part1 = m_data.get() + offset;
    *bytes1 = first;
    if (part2 != nullptr)
        *part2 = first < bytes ? m_data.get() : nullptr;
    if (bytes2 != nullptr)
        *bytes2 = first < bytes ? bytes - first : 0;
    return DS_OK;
}

// Publishes the written parts to the played copy. Both parts are checked before either is copied,
// so a refused call changes nothing.
HRESULT SecondaryBuffer::Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2)
{
    const BYTE* begin = m_data.get();
    auto inside = [&](LPVOID part, DWORD bytes) {
        const BYTE* at = static_cast<const BYTE*>(part);
        // A null part must come with zero bytes. Testing the length first keeps m_bytes - bytes
        // from wrapping below zero. In a 1000-byte buffer, 200 bytes at 900 fail because 900 is
        // greater than 800.
        return at == nullptr ? bytes == 0 : at >= begin && bytes <= m_bytes && at - begin <= static_cast<ptrdiff_t>(m_bytes - bytes);
    };
    if (!inside(part1, bytes1) || !inside(part2, bytes2))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_device->Mutex());
    for (const auto& [part, bytes] : {std::pair{part1, bytes1}, std::pair{part2, bytes2}})
        if (part != nullptr)
            std::memcpy(m_playData.get() + (static_cast<const BYTE*>(part) - begin), part, bytes);
    return DS_OK;
}

// Only records the request; the source is taken and started by the next Service. Calling it on a
// playing buffer can switch looping on or off without a restart.
HRESULT SecondaryBuffer::Play(DWORD reserved, DWORD priority, DWORD flags)
{
    if (reserved != 0)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_device->Mutex());
    m_looping = (flags & DSBPLAY_LOOPING) != 0;
    m_playing = true;
    // A one-shot buffer that has queued its last chunk is now to loop, so feeding resumes at the
    // start, right behind the tail still queued.
    if (m_looping && m_fedToEnd) {
        m_fedToEnd = false;
        m_feedPosition = 0;
    }
    return DS_OK;
}

HRESULT SecondaryBuffer::SetCurrentPosition(DWORD position)
{
    if (position >= m_bytes)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_device->Mutex());
    // Rounds down to a whole block. With 1002 bytes and 4-byte blocks, 1000 are playable: position
    // 999 becomes 996, while 1001 becomes 1000, which is the end and so wraps to 0.
    m_playPosition = std::min(position - position % m_format.nBlockAlign, m_playableBytes);
    if (m_playPosition == m_playableBytes)
        m_playPosition = 0;
    // Tells Service to throw away the chunks queued for the old position.
    m_repositioned = true;
    return DS_OK;
}

HRESULT SecondaryBuffer::SetFormat(const WAVEFORMATEX*) { return DSERR_INVALIDCALL; }

HRESULT SecondaryBuffer::SetVolume(LONG volume)
{
    if (!(m_flags & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_device->Mutex());
    m_volume = volume;
    m_parametersChanged = true;
    return DS_OK;
}

HRESULT SecondaryBuffer::SetPan(LONG pan)
{
    if (!(m_flags & DSBCAPS_CTRLPAN))
        return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_device->Mutex());
    // No parameter flag is needed: the pan is mixed into the samples, so it is heard from the next
    // chunk queued, after those already waiting.
    m_pan = pan;
    return DS_OK;
}

HRESULT SecondaryBuffer::SetFrequency(DWORD frequency)
{
    if (!(m_flags & DSBCAPS_CTRLFREQUENCY))
        return DSERR_CONTROLUNAVAIL;
    // DSBFREQUENCY_ORIGINAL is replaced before the range check, which applies to real rates.
    if (frequency == DSBFREQUENCY_ORIGINAL)
        frequency = m_format.nSamplesPerSec;
    if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_device->Mutex());
    m_frequency = frequency;
    m_parametersChanged = true;
    return DS_OK;
}

HRESULT SecondaryBuffer::Stop()
{
    std::lock_guard<std::mutex> lock(m_device->Mutex());
    // The next Service saves the position and releases the source. A Play that comes before that
    // pass simply carries on with the same queue.
    m_playing = false;
    return DS_OK;
}

// The order matters: a reposition empties the queue before anything is reclaimed from it, and
// finished chunks are reclaimed before the tests for stopping, ending and refilling, which rely on
// the queue being up to date.
void SecondaryBuffer::Service()
{
    if (m_source == 0) {
        if (!m_playing)
            return;
        if (!AcquireSource()) {
            // Without a source the buffer stops, so GetStatus does not report a sound that cannot
            // be heard.
            m_playing = false;
            return;
        }
    }
    if (m_repositioned) {
        DropQueue();
        m_repositioned = false;
    }
    if (m_parametersChanged)
        ApplySourceParameters();
    ReclaimPlayedChunks();

    if (!m_playing) {
        // Must be read before the source is given up, since it depends on the source and its
        // queue. A later Play resumes from here.
        m_playPosition = QueuedPlayPosition();
        const RetiredSource retired = GiveUpSource();
        // The source goes first, because OpenAL refuses to delete buffers that are still queued on
        // one.
        alDeleteSources(1, &retired.source);
        alDeleteBuffers(static_cast<ALsizei>(retired.buffers.size()), retired.buffers.data());
        return;
    }
    if (m_queue.empty() && m_fedToEnd) {
        // Played to the end: a one-shot buffer starts again from the top.
        m_playing = false;
        m_playPosition = 0;
        const RetiredSource retired = GiveUpSource();
        alDeleteSources(1, &retired.source);
        alDeleteBuffers(static_cast<ALsizei>(retired.buffers.size()), retired.buffers.data());
        return;
    }
    QueueChunks();
    m_playPosition = QueuedPlayPosition();

    // Also restarts a source that ran dry.
    ALint state = 0;
    // A new source is not playing yet, and one whose chunks all finished has stopped by itself;
    // both need a start once chunks are queued.
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && !m_queue.empty())
        alSourcePlay(m_source);
}

// Gets a source and its whole set of buffers, or nothing: on failure the members still say that no
// source is held.
bool SecondaryBuffer::AcquireSource()
{
    // Clears any earlier error, so the checks below see only their own calls.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return false;
    m_alBuffers.assign(kQueueDepth, 0);
    alGenBuffers(static_cast<ALsizei>(kQueueDepth), m_alBuffers.data());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source);
        m_alBuffers.clear();
        return false;
    }
    m_source = source;
    m_freeAlBuffers = m_alBuffers;
    // The source sits at the listener with no distance rolloff, so only the gains set here and on
    // the listener scale it.
    alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(m_source, AL_ROLLOFF_FACTOR, 0.0f);
    m_parametersChanged = true;
    m_repositioned = false;
    // Feeding starts where play last stood, which also covers any SetCurrentPosition made while no
    // source was held.
    m_feedPosition = m_playPosition;
    m_fedToEnd = false;
    return true;
}

// Empties the OpenAL state and passes the names to the caller, who must delete them. The source is
// 0 if none was held. No OpenAL call is made, so the destructor can use it on any thread.
RetiredSource SecondaryBuffer::GiveUpSource()
{
    RetiredSource retired{m_source, std::move(m_alBuffers)};
    m_source = 0;
    m_alBuffers.clear();
    m_freeAlBuffers.clear();
    m_queue.clear();
    return retired;
}

void SecondaryBuffer::ApplySourceParameters()
{
    alSourcef(m_source, AL_GAIN, AttenuationToGain(m_volume));
    // Chunks are queued at the buffer's original rate, and the pitch makes up the difference:
    // 44100 asked of a 22050 Hz buffer gives 2.0.
    alSourcef(m_source, AL_PITCH, static_cast<float>(m_frequency) / static_cast<float>(m_format.nSamplesPerSec));
    m_parametersChanged = false;
}

void SecondaryBuffer::ReclaimPlayedChunks()
{
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    // OpenAL returns buffers in the order they were queued, so each one matches the front of
    // m_queue.
    for (; processed > 0 && !m_queue.empty(); --processed) {
        ALuint alBuffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &alBuffer);
        m_freeAlBuffers.push_back(alBuffer);
        m_queue.pop_front();
    }
}

// Fills every free OpenAL buffer. A looping buffer stops only when none is free; a one-shot buffer
// may end with a shorter chunk and then sets m_fedToEnd.
void SecondaryBuffer::QueueChunks()
{
    while (!m_freeAlBuffers.empty() && !m_fedToEnd) {
        // A looping buffer's chunk may wrap round to the start.
        const DWORD bytes = m_looping ? m_chunkBytes : std::min(m_chunkBytes, m_playableBytes - m_feedPosition);
        const unsigned alBuffer = m_freeAlBuffers.back();
        m_freeAlBuffers.pop_back();
        QueueChunk(alBuffer, m_feedPosition, bytes);
        m_feedPosition += bytes;
        if (m_looping)
            m_feedPosition %= m_playableBytes;
        else if (m_feedPosition >= m_playableBytes)
            m_fedToEnd = true;
    }
}

void SecondaryBuffer::QueueChunk(unsigned alBuffer, DWORD offset, DWORD bytes)
{
    // A positive pan lowers the left side and a negative one the right: pan 600 attenuates left by
    // 600 and leaves right at full gain.
    const float left = m_pan > 0 ? AttenuationToGain(-m_pan) : 1.0f;
    const float right = m_pan < 0 ? AttenuationToGain(m_pan) : 1.0f;
    const DWORD blockAlign = m_format.nBlockAlign;
    int16_t* out = m_stereo.data();
    DWORD at = offset;
    for (DWORD remaining = bytes; remaining > 0;) {
        // Splits the chunk where it wraps. With 10000 playable bytes, 2204 bytes from 8816 are
        // read as 1184 and then 1020 from the start. A chunk longer than the whole buffer goes
        // round several times.
        const DWORD run = std::min(remaining, m_playableBytes - at);
        ConvertToStereo16(m_playData.get() + at, run / blockAlign, m_format, left, right, out);
        out += run / blockAlign * 2;
        remaining -= run;
        at = (at + run) % m_playableBytes;
    }
    const ALsizei frames = static_cast<ALsizei>(bytes / blockAlign);
    alBufferData(alBuffer, AL_FORMAT_STEREO16, m_stereo.data(), frames * 4,
                 static_cast<ALsizei>(m_format.nSamplesPerSec));
    alSourceQueueBuffers(m_source, 1, &alBuffer);
    // Recorded in the same order as the source's queue, which reclaiming and the position lookup
    // depend on.
    m_queue.push_back({alBuffer, offset, bytes});
}

DWORD SecondaryBuffer::QueuedPlayPosition()
{
    if (m_queue.empty())
        return m_playPosition;
    ALint frames = 0;
    alGetSourcei(m_source, AL_SAMPLE_OFFSET, &frames);
    // The offset counts from the first chunk still queued. With 2204-byte chunks at 2204 and 4408
    // and 4-byte blocks, 600 frames are 2400 bytes: 196 past the first chunk, so position 4604.
    DWORD bytes = static_cast<DWORD>(std::max(frames, 0)) * m_format.nBlockAlign;
    for (const QueuedChunk& chunk : m_queue) {
        if (bytes < chunk.bytes)
            return (chunk.offset + bytes) % m_playableBytes;
        bytes -= chunk.bytes;
    }
    // The offset lies beyond the recorded chunks, so the position is the end of the last one.
    const QueuedChunk& last = m_queue.back();
    return (last.offset + last.bytes) % m_playableBytes;
}

void SecondaryBuffer::DropQueue()
{
    // The source must be stopped before its queue can be detached. Setting AL_BUFFER to 0 then
    // releases all its buffers at once, played or not, so the full set is free again.
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    m_freeAlBuffers = m_alBuffers;
    m_queue.clear();
    m_feedPosition = m_playPosition;
    m_fedToEnd = false;
}

} // namespace platform::sound
