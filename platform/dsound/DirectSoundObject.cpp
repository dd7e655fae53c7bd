/*
 * Checks what a caller asks for before it builds anything, then makes either a primary or a
 * secondary buffer on the shared SoundDevice. The out pointer is cleared before the description is
 * read, so a failed call leaves null there. A secondary buffer gets its two byte arrays here,
 * which lets running out of memory be reported as an error code.
 */
#include "platform/dsound/DirectSoundObject.h"

#include <new>

#include "platform/dsound/PrimaryBuffer.h"
#include "platform/dsound/SecondaryBuffer.h"

namespace platform::sound {

namespace {

// What the secondary buffers can play.
bool IsPlayableFormat(const WAVEFORMATEX& format)
{
    // The block size must agree with the other fields: 2 channels of 16 bits need 2 * 16 / 8 = 4
    // bytes.
    return format.wFormatTag == WAVE_FORMAT_PCM && (format.nChannels == 1 || format.nChannels == 2) &&
           (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) &&
           format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8 &&
           format.nSamplesPerSec >= DSBFREQUENCY_MIN && format.nSamplesPerSec <= DSBFREQUENCY_MAX;
}

} // namespace

DirectSoundObject::DirectSoundObject(std::shared_ptr<SoundDevice> device) : m_device(std::move(device)) {}

HRESULT DirectSoundObject::CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer,
                                             LPVOID outer)
{
    if (buffer == nullptr)
        return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (description == nullptr || description->dwSize != sizeof(DSBUFFERDESC) || outer != nullptr)
        return DSERR_INVALIDPARAM;

    if (description->dwFlags & DSBCAPS_PRIMARYBUFFER) {
        // A primary buffer has neither a size nor a format in its description; SetFormat supplies
        // the format later.
        if (description->dwBufferBytes != 0 || description->lpwfxFormat != nullptr)
            return DSERR_INVALIDPARAM;
        *buffer = new (std::nothrow) PrimaryBuffer(m_device);
        return *buffer != nullptr ? DS_OK : DSERR_OUTOFMEMORY;
    }

    const WAVEFORMATEX* format = description->lpwfxFormat;
    if (format == nullptr)
        return DSERR_INVALIDPARAM;
    if (!IsPlayableFormat(*format))
        return DSERR_BADFORMAT;
    // At least one whole block is needed: SecondaryBuffer takes remainders by its count of
    // playable bytes, which would otherwise be zero.
    if (description->dwBufferBytes < DSBSIZE_MIN || description->dwBufferBytes > DSBSIZE_MAX ||
        description->dwBufferBytes < format->nBlockAlign)
        return DSERR_INVALIDPARAM;
    const DWORD bytes = description->dwBufferBytes;
    std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[bytes]);
    std::unique_ptr<BYTE[]> playData(new (std::nothrow) BYTE[bytes]);
    // If just one of the two allocations worked, its unique_ptr frees it on return.
    if (!data || !playData)
        return DSERR_OUTOFMEMORY;
    *buffer = new (std::nothrow)
        SecondaryBuffer(m_device, description->dwFlags, *format, std::move(data), std::move(playData), bytes);
    return *buffer != nullptr ? DS_OK : DSERR_OUTOFMEMORY;
}

HRESULT DirectSoundObject::GetCaps(DSCAPS* caps)
{
    if (caps == nullptr || caps->dwSize != sizeof(DSCAPS))
        return DSERR_INVALIDPARAM;
    // Silent and manual devices are reported as emulated.
    caps->dwFlags = m_device->GetMode() == SoundDevice::Mode::Output ? 0 : DSCAPS_EMULDRIVER;
    return DS_OK;
}

HRESULT DirectSoundObject::SetCooperativeLevel(HWND, DWORD level)
{
    // The accepted level is not stored and changes nothing later.
    return level == DSSCL_NORMAL || level == DSSCL_PRIORITY ? DS_OK : DSERR_INVALIDPARAM;
}

} // namespace platform::sound
