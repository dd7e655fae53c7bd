// A DirectSound device that mixes into memory, only when asked: exact checks
// of what the buffers play, with no sound card and no clock.
#pragma once

#include <cstdint>

#include "platform/dsound/DSound.h"

namespace platform {

HRESULT CreateLoopbackDirectSound(DWORD sampleRate, IDirectSound8** directSound);

// Mixes the next frames as interleaved 16-bit stereo into out (2 values a
// frame). The buffers are fed between short steps, as they are in real time.
void RenderLoopbackMix(IDirectSound8* directSound, int16_t* out, DWORD frames);

} // namespace platform
