// A secondary sound buffer: the PCM bytes the game locks and writes, and an
// OpenAL source that plays them. Each service pass queues the next short
// chunks behind the play position (converted to 16-bit stereo, with the pan
// applied), so writes ahead of the play position are heard and a looping
// buffer can be refilled while it plays, as a streaming buffer is. The game
// writes its own copy of the bytes; Unlock copies the written parts into the
// copy the service plays, so a write never overlaps a chunk being queued.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/dsound/DSound.h"
#include "platform/dsound/SoundDevice.h"
#include "platform/win32/ComObject.h"

namespace platform::sound {

class SecondaryBuffer final : public ComObject<IDirectSoundBuffer8> {
public:
    // The format must be 8- or 16-bit PCM, mono or stereo (CreateSoundBuffer
    // checks); data and playData hold the buffer's bytes twice over (the
    // game's and the played), which start as silence.
    SecondaryBuffer(std::shared_ptr<SoundDevice> device, DWORD flags, const WAVEFORMATEX& format,
                    std::unique_ptr<BYTE[]> data, std::unique_ptr<BYTE[]> playData, DWORD bytes);

    HRESULT QueryInterface(const GUID& iid, void** object) override;

    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override;
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) override;
    HRESULT GetVolume(LONG* volume) override;
    HRESULT GetPan(LONG* pan) override;
    HRESULT GetFrequency(DWORD* frequency) override;
    HRESULT GetStatus(DWORD* status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2, DWORD* bytes2,
                 DWORD flags) override;
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD position) override;
    HRESULT SetFormat(const WAVEFORMATEX* format) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetPan(LONG pan) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT Stop() override;
    HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) override;

    // The device's service pass: device mutex held, its context current.
    void Service();

private:
    ~SecondaryBuffer() override;

    struct QueuedChunk {
        unsigned alBuffer;
        DWORD offset; // in the buffer's bytes
        DWORD bytes;
    };

    bool AcquireSource();
    RetiredSource GiveUpSource();
    void ApplySourceParameters();
    void ReclaimPlayedChunks();
    void QueueChunks();
    void QueueChunk(unsigned alBuffer, DWORD offset, DWORD bytes);
    // The play position from the source's progress through the queue.
    DWORD QueuedPlayPosition();
    void DropQueue();

    const std::shared_ptr<SoundDevice> m_device;
    const DWORD m_flags;
    const WAVEFORMATEX m_format;
    const DWORD m_bytes;
    // Chunks end on whole blocks; a partial block at the end is never played.
    const DWORD m_playableBytes;
    const DWORD m_chunkBytes;
    // What Lock hands out: touched only by the game's thread that holds the lock.
    const std::unique_ptr<BYTE[]> m_data;
    // What the service plays: under the device mutex.
    const std::unique_ptr<BYTE[]> m_playData;

    // Under the device mutex.
    bool m_playing = false;
    bool m_looping = false;
    bool m_repositioned = false; // the queue no longer follows m_playPosition
    DWORD m_playPosition = 0;
    DWORD m_feedPosition = 0; // where the next chunk starts
    bool m_fedToEnd = false;  // a buffer that does not loop has queued its last chunk
    LONG m_volume = 0;
    LONG m_pan = 0;
    DWORD m_frequency;
    bool m_parametersChanged = true;

    // The OpenAL side, touched only by Service.
    unsigned m_source = 0;
    std::vector<unsigned> m_alBuffers;
    std::vector<unsigned> m_freeAlBuffers;
    std::deque<QueuedChunk> m_queue;
    std::vector<int16_t> m_stereo;
};

} // namespace platform::sound
