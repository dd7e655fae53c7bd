/*
 * Drives one DirectSound buffer from the moment the manager lists it until its destructor takes it
 * off that list. m_volume holds the volume asked for, while the buffer gets the smaller of that
 * and m_cap. Timer ids are built from m_id, and a tick looks its sound up again through
 * g_SoundManager, so a tick that arrives after the sound is gone does nothing. Volume changes,
 * fades, renaming and deletion run under g_SoundLock.
 */
#include "engine/sound/DSSound.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/sound/DirectSound.h"
#include "engine/system/Lock.h"
#include "engine/system/ResultLog.h"
#include "platform/win32/Messages.h"

namespace {

// The sound's id is added to a base: sound 3 fades on timer 9003 and is checked on 0x40000003.
constexpr UINT_PTR kFadeTimerBase = 9000;
// Far above any fade timer, so the two never meet.
constexpr UINT_PTR kStopCheckTimerBase = 0x40000000;
constexpr int kFadeSteps = 100;
constexpr UINT kStopCheckMilliseconds = 1000;

} // namespace

DSSound::DSSound() = default;

DSSound::~DSSound()
{
    ScopedLock lock(g_SoundLock);
    if (m_buffer != nullptr) {
        m_buffer->Stop();
        m_buffer->Release();
    }
    std::free(m_name);
    // The owner is set only once CreateBuffer has succeeded, so a half-made sound has no list
    // entry to undo.
    if (m_owner != nullptr) {
        // Timers belong to the main thread, which alone sets them.
        if (m_hasTimers) {
            KillTimer(m_owner->GetWindow(), FadeTimerId());
            KillTimer(m_owner->GetWindow(), StopCheckTimerId());
        }
        m_owner->Unlist(this);
    }
}

int DSSound::Release()
{
    // Kept in a local because the member is gone after the delete.
    const int remaining = --m_references;
    if (remaining <= 0)
        delete this;
    return remaining;
}

UINT_PTR DSSound::FadeTimerId() const { return kFadeTimerBase + static_cast<UINT_PTR>(m_id); }

UINT_PTR DSSound::StopCheckTimerId() const { return kStopCheckTimerBase + static_cast<UINT_PTR>(m_id); }

HRESULT DSSound::Play(DWORD flags) { return m_buffer->Play(0, 0, flags); }

HRESULT DSSound::PlayAndDelete()
{
    const HRESULT result = Play(0);
    if (FAILED(result)) {
        LogFailure("DSSound::PlayAndDelete", result);
        delete this;
        return result;
    }
    m_hasTimers = true;
    SetTimer(m_owner->GetWindow(), StopCheckTimerId(), kStopCheckMilliseconds, StopCheck);
    return result;
}

void DSSound::ApplyVolume(LONG volume) { m_buffer->SetVolume(std::min(volume, m_cap)); }

HRESULT DSSound::SetVolume(LONG volume)
{
    ScopedLock lock(g_SoundLock);
    if (volume == m_volume)
        return 0;
    m_volume = volume;
    return m_buffer->SetVolume(std::min(volume, m_cap));
}

void DSSound::FadeVolume(LONG target, DWORD milliseconds)
{
    ScopedLock lock(g_SoundLock);
    // Whole-number division: from 0 to -1050 the step is -10, so 99 ticks reach -990 and the last
    // one sets -1050 itself. A change smaller than 100 gives step 0 and comes in one jump at the
    // end.
    m_fadeStep = (target - m_volume) / kFadeSteps;
    m_fadeStepsLeft = kFadeSteps;
    m_fadeTarget = target;
    m_hasTimers = true;
    // Setting an id that is already running replaces its timer, so a new fade takes over from an
    // unfinished one.
    SetTimer(m_owner->GetWindow(), FadeTimerId(), milliseconds / kFadeSteps, FadeTick);
}

HRESULT DSSound::SetName(const char* name)
{
    // The copy is made before the old name is freed, so running out of memory leaves the old name
    // in place. Null clears the name.
    char* copy = nullptr;
    if (name != nullptr) {
        const size_t length = std::strlen(name) + 1;
        copy = static_cast<char*>(std::malloc(length));
        if (copy == nullptr)
            return E_OUTOFMEMORY;
        std::memcpy(copy, name, length);
    }
    ScopedLock lock(g_SoundLock);
    std::free(m_name);
    m_name = copy;
    return S_OK;
}

HRESULT DSSound::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor)
{
    DWORD play = 0;
    DWORD write = 0;
    const HRESULT result = m_buffer->GetCurrentPosition(&play, &write);
    if (FAILED(result)) {
        LogFailure("DSSound::GetCurrentPosition", result);
        return 0;
    }
    if (playCursor != nullptr)
        *playCursor = play;
    if (writeCursor != nullptr)
        *writeCursor = write;
    return 0;
}

void CALLBACK DSSound::FadeTick(HWND window, UINT, UINT_PTR timerId, DWORD)
{
    if (g_SoundManager == nullptr)
        return;
    ScopedLock lock(g_SoundLock);
    DSSound* sound = g_SoundManager->FindSoundByTimer(timerId, true);
    if (sound == nullptr)
        return;
    if (--sound->m_fadeStepsLeft <= 0) {
        sound->m_volume = sound->m_fadeTarget;
        sound->ApplyVolume(sound->m_fadeTarget);
        KillTimer(window, timerId);
    } else if (sound->m_fadeStep != 0) {
        sound->m_volume += sound->m_fadeStep;
        sound->ApplyVolume(sound->m_volume);
    }
}

void CALLBACK DSSound::StopCheck(HWND, UINT, UINT_PTR timerId, DWORD)
{
    if (g_SoundManager == nullptr)
        return;
    ScopedLock lock(g_SoundLock);
    DSSound* sound = g_SoundManager->FindSoundByTimer(timerId, false);
    if (sound == nullptr)
        return;
    DWORD status = 0;
    sound->m_buffer->GetStatus(&status);
    // The destructor also kills this timer and unlists the sound.
    if (!(status & DSBSTATUS_PLAYING))
        delete sound;
}
