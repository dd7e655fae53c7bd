// One live sound of the sound manager: a secondary buffer with its own
// volume under the manager's master cap, an optional name, and fades and
// play-once checks that run on window timers of the main thread.
#pragma once

#include "platform/dsound/DSound.h"
#include "platform/win32/Types.h"

class DirectSound;

class DSSound {
public:
    // Made by DirectSound::CreateBuffer only.
    DSSound();
    DSSound(const DSSound&) = delete;
    DSSound& operator=(const DSSound&) = delete;

    int AddRef() { return ++m_references; }
    // Deletes the sound at 0; answers the references left.
    int Release();

    // IDirectSoundBuffer::Play (0, 0, flags); 1 loops.
    HRESULT Play(DWORD flags);
    // Plays once; a check every second deletes the sound when it has stopped,
    // whoever still holds it. A sound that cannot play is deleted at once.
    HRESULT PlayAndDelete();
    // 0 without doing anything when unchanged; the buffer plays at the
    // smaller of the volume and the master cap.
    HRESULT SetVolume(LONG volume);
    // 100 steps from the current volume to target over the time.
    void FadeVolume(LONG target, DWORD milliseconds);
    HRESULT SetName(const char* name);
    // Returns 0; the outputs are untouched when the buffer cannot tell.
    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor);

    const char* GetName() const { return m_name; }
    LONG GetVolume() const { return m_volume; }
    int GetId() const { return m_id; }
    IDirectSoundBuffer8* GetBuffer() const { return m_buffer; }

    // Window timer ids and procedures. A fade and the play-once check run on
    // timers of their own, so that neither cancels the other.
    UINT_PTR FadeTimerId() const;
    UINT_PTR StopCheckTimerId() const;
    static void CALLBACK FadeTick(HWND window, UINT message, UINT_PTR timerId, DWORD time);
    static void CALLBACK StopCheck(HWND window, UINT message, UINT_PTR timerId, DWORD time);

    // Free for the owner: the story engine keeps its category (1 effect,
    // 2 voice) and a volume percent here.
    int32_t m_category = 0;
    int32_t m_volumePercent = 0;

private:
    friend class DirectSound;
    ~DSSound();

    // With the sound lock held.
    void ApplyVolume(LONG volume);

    int m_references = 1;
    char* m_name = nullptr;
    LONG m_volume = 0;
    LONG m_cap = 0;
    int m_id = 0;
    DWORD m_flags = 0;
    DirectSound* m_owner = nullptr;
    IDirectSoundBuffer8* m_buffer = nullptr;
    int m_fadeStepsLeft = 0;
    LONG m_fadeStep = 0;
    LONG m_fadeTarget = 0;
    bool m_hasTimers = false;
};
