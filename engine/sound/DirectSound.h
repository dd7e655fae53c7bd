// The sound manager: the DirectSound device, its primary buffer and the list
// of live sounds, each filled whole from a decoded sound file. One manager
// exists, g_SoundManager, made with the main window at start-up.
#pragma once

#include <vector>

#include "engine/sound/DSSound.h"
#include "platform/dsound/DSound.h"
#include "platform/win32/Sync.h"
#include "platform/win32/Types.h"

class DirectSound {
public:
    DirectSound() = default;
    // Deletes every sound still listed and releases the device.
    ~DirectSound();
    DirectSound(const DirectSound&) = delete;
    DirectSound& operator=(const DirectSound&) = delete;

    // Without a GUID the first driver that opens is taken and written to the
    // log and the driver list. The window owns every sound timer.
    HRESULT Initialize(HWND window, const GUID* device);
    // Initialize over a device already made, whose reference it takes.
    HRESULT Attach(HWND window, IDirectSound8* device);

    // A new listed sound of the format and size, filled from data when given;
    // the receiver holds its one reference.
    HRESULT CreateBuffer(DSSound** sound, DWORD flags, const WAVEFORMATEX* format, const void* data, DWORD bytes);
    // A sound of the decoded file: at least maxBytes long (0: the whole file).
    HRESULT CreateWaveBuffer(const char* path, DSSound** sound, DWORD flags, DWORD maxBytes, float gain);

    // The oldest live sound of that name (case-sensitive), or null.
    DSSound* FindSound(const char* name);
    // 0 when the sound is not listed.
    BOOL MoveSoundToBack(DSSound* sound);
    // Calls the function on every live sound, oldest first, with the sound
    // lock held.
    template <typename Function>
    void ForEachSound(Function function);
    // Whether the sound is still listed (it may have been deleted by its
    // play-once check or by another owner).
    bool HasSound(const DSSound* sound);
    // Every sound plays at the smaller of its own volume and the cap.
    void SetMasterVolume(LONG cap);
    LONG GetMasterVolume() const { return m_masterCap; }

    HWND GetWindow() const { return m_window; }
    // True when no sound card was usable and sound plays into nothing.
    bool IsSilent() const { return m_silent; }

private:
    friend class DSSound;
    // With the sound lock held.
    DSSound* FindSoundByTimer(UINT_PTR timerId, bool fadeTimer);
    void Unlist(DSSound* sound);

    IDirectSound8* m_device = nullptr;
    HWND m_window = nullptr;
    GUID m_chosenDevice{};
    const GUID* m_deviceGuid = nullptr;
    IDirectSoundBuffer* m_primary = nullptr;
    std::vector<DSSound*> m_sounds; // oldest first
    int m_nextSoundId = 0;
    LONG m_masterCap = 0;
    bool m_silent = false;
};

extern DirectSound* g_SoundManager;

// Guards the sound list and every sound's volume, fade and deletion.
extern CRITICAL_SECTION g_SoundLock;

template <typename Function>
void DirectSound::ForEachSound(Function function)
{
    EnterCriticalSection(&g_SoundLock);
    for (DSSound* sound : m_sounds)
        function(*sound);
    LeaveCriticalSection(&g_SoundLock);
}

// Replaces any manager with a new one on the window; on failure there is none.
HRESULT CreateDirectSound(HWND window, const GUID* device);
// The same over a device already made (a loopback device that a test mixes);
// the manager takes its reference.
HRESULT CreateDirectSoundOn(HWND window, IDirectSound8* device);
// Deletes the manager, if any.
void DeleteDirectSound();

// DirectSound::CreateWaveBuffer on g_SoundManager; E_FAIL without one.
HRESULT CreateWaveBuffer(const char* path, DSSound** sound, DWORD flags, DWORD maxBytes, float gain);

// Plays a sound file at a volume (hundredths of a decibel). With sound null
// it plays once and deletes itself; otherwise the caller receives it, holding
// one reference, to play as it likes.
HRESULT PlaySoundFile(const char* path, LONG volume, DSSound** sound, DWORD flags, float gain);
