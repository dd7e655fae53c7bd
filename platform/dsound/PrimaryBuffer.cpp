/*
 * Answers the primary buffer calls mostly from two stored values, the format and the volume. Only
 * the volume has an effect on sound: it goes to the SoundDevice as a master gain, which the next
 * service pass applies. Calls that would need sample data or a position are refused, while Play
 * and Stop succeed and do nothing.
 */
#include "platform/dsound/PrimaryBuffer.h"

#include <algorithm>
#include <cstring>

#include "platform/dsound/BufferCommon.h"

namespace platform::sound {

PrimaryBuffer::PrimaryBuffer(std::shared_ptr<SoundDevice> device) : m_device(std::move(device)) {}

HRESULT PrimaryBuffer::QueryInterface(const GUID& iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (!IsEqualGUID(iid, IID_IDirectSoundBuffer)) {
        *object = nullptr;
        return DSERR_NOINTERFACE;
    }
    // The caller receives a reference of its own and must release it.
    AddRef();
    *object = this;
    return DS_OK;
}

HRESULT PrimaryBuffer::GetCurrentPosition(DWORD*, DWORD*) { return DSERR_INVALIDCALL; }

HRESULT PrimaryBuffer::GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written)
{
    return CopyWaveFormat(m_format, format, size, written);
}

HRESULT PrimaryBuffer::GetVolume(LONG* volume)
{
    if (volume == nullptr)
        return DSERR_INVALIDPARAM;
    *volume = m_volume;
    return DS_OK;
}

HRESULT PrimaryBuffer::GetPan(LONG*) { return DSERR_CONTROLUNAVAIL; }
HRESULT PrimaryBuffer::GetFrequency(DWORD*) { return DSERR_CONTROLUNAVAIL; }

HRESULT PrimaryBuffer::GetStatus(DWORD* status)
{
    // The status is fixed, so Stop does not change what is reported here.
    if (status == nullptr)
        return DSERR_INVALIDPARAM;
    *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
    return DS_OK;
}

HRESULT PrimaryBuffer::Lock(DWORD, DWORD, LPVOID*, DWORD*, LPVOID*, DWORD*, DWORD) { return DSERR_INVALIDCALL; }
HRESULT PrimaryBuffer::Play(DWORD, DWORD, DWORD) { return DS_OK; }
HRESULT PrimaryBuffer::SetCurrentPosition(DWORD) { return DSERR_INVALIDCALL; }

HRESULT PrimaryBuffer::SetFormat(const WAVEFORMATEX* format)
{
    if (format == nullptr || format->wFormatTag != WAVE_FORMAT_PCM)
        return DSERR_BADFORMAT;
    m_format = *format;
    // Only the WAVEFORMATEX itself was copied, so the stored format must not promise extra bytes
    // after it.
    m_format.cbSize = 0;
    return DS_OK;
}

HRESULT PrimaryBuffer::SetVolume(LONG volume)
{
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    m_volume = volume;
    // The service pass reads the gain under this mutex. No OpenAL call is made here, since the
    // caller's thread need not have the context current.
    std::lock_guard<std::mutex> lock(m_device->Mutex());
    m_device->SetMasterGain(AttenuationToGain(volume));
    return DS_OK;
}

HRESULT PrimaryBuffer::SetPan(LONG) { return DSERR_CONTROLUNAVAIL; }
HRESULT PrimaryBuffer::SetFrequency(DWORD) { return DSERR_CONTROLUNAVAIL; }
HRESULT PrimaryBuffer::Stop() { return DS_OK; }
HRESULT PrimaryBuffer::Unlock(LPVOID, DWORD, LPVOID, DWORD) { return DSERR_INVALIDCALL; }

} // namespace platform::sound
