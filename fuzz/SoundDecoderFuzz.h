// Runs one sound decoder over fuzz bytes, whole and as the start of a longer
// file, with and without a maximum. It must reject what it cannot play
// without reading past the bytes it was given.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/system/Log.h"
#include "engine/sound/SoundDecoders.h"
#include "engine/sound/SoundFile.h"
#include "platform/win32/Memory.h"

using SoundDecoder = DWORD (*)(const SoundImage& image, WAVEFORMATEX* format, BYTE** buffer, DWORD maxBytes);

inline void FuzzSoundDecoder(SoundDecoder decode, const uint8_t* data, size_t size)
{
    g_LogEnabled = 0;
    const DWORD bytes = static_cast<DWORD>(size);
    const SoundImage images[] = {{"fuzz", data, bytes, bytes}, {"fuzz", data, bytes, bytes + 4096}};
    const DWORD maxima[] = {0, 1000};
    for (const SoundImage& image : images) {
        for (DWORD maxBytes : maxima) {
            WAVEFORMATEX format{};
            BYTE* buffer = nullptr;
            decode(image, &format, &buffer, maxBytes);
            LocalFree(buffer);
        }
    }
}
