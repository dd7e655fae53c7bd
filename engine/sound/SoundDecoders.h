// The decoders behind DecodeSoundImage, one per file kind. Each fills format,
// and when buffer is not null hands out PCM as DecodeSoundImage describes.
#pragma once

#include "platform/win32/WaveFormat.h"

// The most PCM one sound may decode to: as much as one sound buffer holds.
constexpr DWORD kMaxSoundDataBytes = 0x0FFFFFFF;

struct SoundImage {
    const char* path; // for log lines
    const BYTE* bytes;
    DWORD imageBytes;
    DWORD fileBytes;
};

DWORD DecodeWaveImage(const SoundImage& image, WAVEFORMATEX* format, BYTE** buffer, DWORD maxBytes);
DWORD DecodeMp3Image(const SoundImage& image, WAVEFORMATEX* format, BYTE** buffer, DWORD maxBytes);
DWORD DecodeOggImage(const SoundImage& image, WAVEFORMATEX* format, BYTE** buffer, DWORD maxBytes);

// A block (LocalAlloc) for decoded PCM, or null.
BYTE* AllocateSoundData(DWORD bytes);
// Silence for the format from pcm on: 128 for 8-bit samples, else 0.
void FillSilence(const WAVEFORMATEX& format, BYTE* pcm, DWORD bytes);
