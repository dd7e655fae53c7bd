// What the primary and secondary buffers share: DirectSound levels as
// OpenAL gains, and handing out their format.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/dsound/DSound.h"

namespace platform::sound {

// Hundredths of a decibel (0 full, -10000 silent) as a linear gain.
inline float AttenuationToGain(LONG hundredthsOfDecibel)
{
    if (hundredthsOfDecibel <= -10000)
        return 0.0f;
    return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

// IDirectSoundBuffer::GetFormat: as much of the format as fits; without a
// target, the size it needs.
inline HRESULT CopyWaveFormat(const WAVEFORMATEX& source, WAVEFORMATEX* target, DWORD size, DWORD* written)
{
    const DWORD copied = target != nullptr ? std::min<DWORD>(size, sizeof(WAVEFORMATEX)) : 0;
    if (copied > 0)
        std::memcpy(target, &source, copied);
    if (written != nullptr)
        *written = target != nullptr ? copied : sizeof(WAVEFORMATEX);
    return DS_OK;
}

} // namespace platform::sound
