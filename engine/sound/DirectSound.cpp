/*
 * Opens the sound device, loads decoded files into buffers and keeps the list of sounds made from
 * them. CreateDirectSound or CreateDirectSoundOn must succeed before CreateWaveBuffer or
 * PlaySoundFile can work; both go through Attach, which prepares the device and its primary
 * buffer. A file then passes through ReadSoundFile to CreateBuffer, which copies the samples and
 * appends the sound to m_sounds. A sound leaves that list in its own destructor. Code that walks
 * the list takes g_SoundLock or relies on its caller holding it.
 */
#include "engine/sound/DirectSound.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/system/Lock.h"
#include "engine/system/Log.h"
#include "engine/sound/SoundDrivers.h"
#include "engine/sound/SoundFile.h"
#include "engine/system/ResultLog.h"
#include "platform/dxerr/DxErr.h"
#include "platform/win32/Memory.h"

DirectSound* g_SoundManager = nullptr;
// Taken again by a thread that already holds it: the manager's destructor keeps it while each
// sound's destructor enters it once more.
CRITICAL_SECTION g_SoundLock;

namespace {

// 16-bit stereo at 44100 Hz: a frame is 2 × 2 = 4 bytes, which makes 44100 × 4 = 176400 bytes a
// second.
constexpr WAVEFORMATEX kPrimaryFormat = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};

} // namespace

DirectSound::~DirectSound()
{
    ScopedLock lock(g_SoundLock);
    // Each delete shortens the list through Unlist, which is what ends the loop. The sounds go
    // first because their buffers come from the device released below.
    while (!m_sounds.empty())
        delete m_sounds.back();
    if (m_primary != nullptr)
        m_primary->Release();
    if (m_device != nullptr)
        m_device->Release();
}

HRESULT DirectSound::Initialize(HWND window, const GUID* device)
{
    // Only the pointer is kept, not a copy of the GUID. When no driver is found either, it stays
    // null and DirectSound opens the default device.
    m_deviceGuid = device;
    if (device == nullptr && FindSoundDriver(&m_chosenDevice))
        m_deviceGuid = &m_chosenDevice;

    IDirectSound8* created = nullptr;
    const HRESULT result = DirectSoundCreate8(m_deviceGuid, &created, nullptr);
    if (FAILED(result)) {
        LogFailure("DirectSound::Initialize", result);
        return result;
    }
    return Attach(window, created);
}

HRESULT DirectSound::Attach(HWND window, IDirectSound8* device)
{
    m_window = window;
    // Stored before anything can fail, so that the destructor releases the device whichever step
    // below goes wrong.
    m_device = device;
    // The cooperative level must come before any buffer is made, and setting the primary buffer's
    // format needs at least the priority level.
    HRESULT result = m_device->SetCooperativeLevel(window, DSSCL_PRIORITY);
    if (SUCCEEDED(result)) {
        // Size and format stay zero, as DirectSound demands for a primary buffer; the format is
        // set separately afterwards.
        DSBUFFERDESC description{};
        description.dwSize = sizeof description;
        description.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;
        result = m_device->CreateSoundBuffer(&description, &m_primary, nullptr);
    }
    if (SUCCEEDED(result))
        result = m_primary->SetFormat(&kPrimaryFormat);
    if (FAILED(result)) {
        LogFailure("DirectSound::Initialize", result);
        return result;
    }
    DSCAPS caps{sizeof caps, 0};
    // An emulated driver counts as silent. If the capabilities can't be read, the device is taken
    // as audible.
    m_silent = SUCCEEDED(m_device->GetCaps(&caps)) && (caps.dwFlags & DSCAPS_EMULDRIVER);
    if (m_silent)
        LogPrintf("Sound Output: no usable sound device; playing silently");
    else
        LogPrintf("Sound Output: %s", GetSoundOutputName().c_str());
    return result;
}

HRESULT DirectSound::CreateBuffer(DSSound** sound, DWORD flags, const WAVEFORMATEX* format, const void* data,
                                  DWORD bytes)
{
    if (sound == nullptr)
        return E_POINTER;
    *sound = nullptr;
    ScopedLock lock(g_SoundLock);
    // Starts with one reference, which belongs to this function. Success adds one for the
    // receiver, so the Release at the end leaves 1; after a failure the same Release reaches 0 and
    // deletes the sound.
    DSSound* created = new (std::nothrow) DSSound();
    if (created == nullptr)
        return E_OUTOFMEMORY;
    HRESULT result = E_FAIL;
    IDirectSoundBuffer* buffer = nullptr;
    if (m_device != nullptr) {
        DSBUFFERDESC description{};
        description.dwSize = sizeof description;
        description.dwFlags = flags | DSBCAPS_GETCURRENTPOSITION2;
        description.dwBufferBytes = bytes;
        description.lpwfxFormat = const_cast<WAVEFORMATEX*>(format);
        result = m_device->CreateSoundBuffer(&description, &buffer, nullptr);
    }
    if (SUCCEEDED(result) && data != nullptr) {
        LPVOID part1 = nullptr;
        LPVOID part2 = nullptr;
        DWORD bytes1 = 0;
        DWORD bytes2 = 0;
        // The whole buffer is locked whatever the byte count says. The copy takes bytes1 + bytes2
        // from data, so data must hold at least the buffer's size.
        result = buffer->Lock(0, bytes, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER);
        if (SUCCEEDED(result)) {
            std::memcpy(part1, data, bytes1);
            if (part2 != nullptr)
                std::memcpy(part2, static_cast<const BYTE*>(data) + bytes1, bytes2);
            buffer->Unlock(part1, bytes1, part2, bytes2);
        }
    }
    if (SUCCEEDED(result))
        result = buffer->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&created->m_buffer));
    if (buffer != nullptr)
        buffer->Release();
    if (SUCCEEDED(result)) {
        m_sounds.push_back(created);
        created->m_id = m_nextSoundId++;
        created->m_owner = this;
        created->AddRef();
        created->m_flags = flags;
        created->m_cap = m_masterCap;
        // The sound starts at the cap, while its own m_volume stays 0 and so follows the cap when
        // that is raised.
        created->ApplyVolume(m_masterCap);
        *sound = created;
    } else {
        LogFailure("DirectSound::CreateBuffer", result);
    }
    created->Release();
    return result;
}

HRESULT DirectSound::CreateWaveBuffer(const char* path, DSSound** sound, DWORD flags, DWORD maxBytes, float gain)
{
    WAVEFORMATEX format{};
    BYTE* pcm = nullptr;
    const DWORD decoded = ReadSoundFile(path, &format, &pcm, maxBytes, gain);
    // With maxBytes 0 and 50000 bytes decoded the buffer gets 50000; with maxBytes 80000 it gets
    // 80000. Nothing decoded counts as a failure, and then the caller's sound pointer is left
    // unwritten.
    const HRESULT result = decoded != 0 ? CreateBuffer(sound, flags, &format, pcm, std::max(maxBytes, decoded)) : E_FAIL;
    if (FAILED(result))
        LogPrintf("%s: %s \"%s\"", "DirectSound::CreateWaveBuffer", DXGetErrorString(result), path);
    // CreateBuffer has copied the samples by now, so they are freed on success and failure alike.
    LocalFree(pcm);
    return result;
}

// Adds no reference for the caller. MoveSoundToBack changes which of several sounds with one name
// is found first.
DSSound* DirectSound::FindSound(const char* name)
{
    if (name == nullptr)
        return nullptr;
    ScopedLock lock(g_SoundLock);
    for (DSSound* sound : m_sounds)
        if (sound->m_name != nullptr && std::strcmp(sound->m_name, name) == 0)
            return sound;
    return nullptr;
}

BOOL DirectSound::MoveSoundToBack(DSSound* sound)
{
    ScopedLock lock(g_SoundLock);
    auto found = std::find(m_sounds.begin(), m_sounds.end(), sound);
    if (found == m_sounds.end())
        return 0;
    m_sounds.erase(found);
    m_sounds.push_back(sound);
    return 1;
}

bool DirectSound::HasSound(const DSSound* sound)
{
    ScopedLock lock(g_SoundLock);
    // Compares addresses without reading the sound, so a pointer to a deleted one may be passed.
    return std::find(m_sounds.begin(), m_sounds.end(), sound) != m_sounds.end();
}

void DirectSound::SetMasterVolume(LONG cap)
{
    ScopedLock lock(g_SoundLock);
    m_masterCap = cap;
    for (DSSound* sound : m_sounds) {
        if (sound->m_cap != cap) {
            sound->m_cap = cap;
            // The sound's own volume is kept, so lifting the cap restores it: at -500 under a cap
            // of -2000 it plays at -2000, and at -500 again once the cap is 0.
            sound->ApplyVolume(sound->m_volume);
        }
    }
}

DSSound* DirectSound::FindSoundByTimer(UINT_PTR timerId, bool fadeTimer)
{
    for (DSSound* sound : m_sounds)
        if ((fadeTimer ? sound->FadeTimerId() : sound->StopCheckTimerId()) == timerId)
            return sound;
    return nullptr;
}

void DirectSound::Unlist(DSSound* sound) { std::erase(m_sounds, sound); }

HRESULT CreateDirectSound(HWND window, const GUID* device)
{
    DeleteDirectSound();
    g_SoundManager = new (std::nothrow) DirectSound();
    if (g_SoundManager == nullptr)
        return E_OUTOFMEMORY;
    const HRESULT result = g_SoundManager->Initialize(window, device);
    if (FAILED(result))
        DeleteDirectSound();
    return result;
}

HRESULT CreateDirectSoundOn(HWND window, IDirectSound8* device)
{
    DeleteDirectSound();
    g_SoundManager = new (std::nothrow) DirectSound();
    if (g_SoundManager == nullptr) {
        // The caller has handed over its reference, so it must be dropped here when there is no
        // manager to hold it.
        device->Release();
        return E_OUTOFMEMORY;
    }
    const HRESULT result = g_SoundManager->Attach(window, device);
    if (FAILED(result))
        DeleteDirectSound();
    return result;
}

void DeleteDirectSound()
{
    delete g_SoundManager;
    g_SoundManager = nullptr;
}

HRESULT CreateWaveBuffer(const char* path, DSSound** sound, DWORD flags, DWORD maxBytes, float gain)
{
    return g_SoundManager != nullptr ? g_SoundManager->CreateWaveBuffer(path, sound, flags, maxBytes, gain) : E_FAIL;
}

HRESULT PlaySoundFile(const char* path, LONG volume, DSSound** sound, DWORD flags, float gain)
{
    if (g_SoundManager == nullptr)
        return E_FAIL;
    DSSound* created = nullptr;
    const HRESULT result = g_SoundManager->CreateWaveBuffer(path, &created, flags, 0, gain);
    if (FAILED(result))
        return result;
    // Must come before PlayAndDelete, which may already have deleted the sound when it returns.
    created->SetVolume(volume);
    if (sound != nullptr)
        *sound = created;
    else
        created->PlayAndDelete();
    return result;
}
