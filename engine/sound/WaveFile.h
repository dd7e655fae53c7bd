// Where the PCM of a WAV file lies, found by walking its RIFF chunks to
// "fmt " and "data" (other chunks may come before either).
#pragma once

#include "platform/win32/WaveFormat.h"

struct WaveLayout {
    WAVEFORMATEX format; // 8- or 16-bit PCM, mono or stereo
    DWORD dataOffset;    // of the first sample, from the start of the file
    DWORD dataBytes;     // as the chunk declares it, cut to the file and to whole blocks
};

enum class WaveParse {
    Ok,
    Incomplete, // the header goes on beyond the bytes given: read more and ask again
    Bad,
};

// image holds the first imageBytes of a file of fileBytes. On Bad, problem
// names what is wrong.
WaveParse FindWaveData(const BYTE* image, DWORD imageBytes, DWORD fileBytes, WaveLayout* layout,
                       const char** problem);
