// Sound files decoded to PCM in memory: WAV, MP3 and Ogg Vorbis. Log lines
// carry the module word "dslib".
#pragma once

#include "platform/win32/WaveFormat.h"

// Decodes the file at path (disk or archive). Without a buffer wanted, or
// with a maximum, only the start of the file is read. Returns the PCM byte
// count (a WAV with a maximum gives the maximum), 0 on failure. The buffer
// holds the larger of the count and the maximum, silence beyond the PCM, and
// is freed with LocalFree. A gain other than 1 scales every sample.
DWORD ReadSoundFile(const char* path, WAVEFORMATEX* format, BYTE** buffer, DWORD maxBytes, float gain);

// The same over a file image in memory: the first imageBytes of a file of
// fileBytes (equal when the whole file is there). path only names it in log
// lines.
DWORD DecodeSoundImage(const char* path, const BYTE* image, DWORD imageBytes, DWORD fileBytes, WAVEFORMATEX* format,
                       BYTE** buffer, DWORD maxBytes, float gain);

// Scales 8-bit (unsigned about 128) or 16-bit PCM in place, truncating and
// clamping each sample.
void ApplySoundGain(const WAVEFORMATEX& format, BYTE* data, DWORD bytes, float gain);
