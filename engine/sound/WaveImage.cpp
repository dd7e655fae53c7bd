// The WAV decoder: the PCM is copied as it is.
#include <algorithm>
#include <cstring>

#include "engine/system/Log.h"
#include "engine/sound/SoundDecoders.h"
#include "engine/sound/WaveFile.h"

// Returns the size of the sound in bytes, or 0 on failure. With a null buffer it only reports
// format and size and allocates nothing. Failures up to the size check leave format untouched; a
// failed allocation comes after it was set.
DWORD DecodeWaveImage(const SoundImage& image, WAVEFORMATEX* format, BYTE** buffer, DWORD maxBytes)
{
    WaveLayout layout{};
    const char* problem = nullptr;
    const WaveParse parse = FindWaveData(image.bytes, image.imageBytes, image.fileBytes, &layout, &problem);
    if (parse != WaveParse::Ok) {
        LogPrintf("%s:WAV Error(%s): %s", "dslib", image.path,
                  parse == WaveParse::Incomplete ? "the header does not end" : problem);
        return 0;
    }
    // A non-zero maxBytes is the size handed out, even beyond the data's end, not just an upper
    // limit.
    const DWORD bytes = maxBytes != 0 ? maxBytes : layout.dataBytes;
    if (bytes == 0 || bytes > kMaxSoundDataBytes) {
        LogPrintf("%s:WAV Error(%s): %s", "dslib", image.path, bytes == 0 ? "there is no sound" : "too long");
        return 0;
    }
    *format = layout.format;
    if (buffer != nullptr) {
        *buffer = AllocateSoundData(bytes);
        if (*buffer == nullptr)
            return 0;
        // Whatever of the data the image holds; the rest stays silent.
        const DWORD inImage = image.imageBytes > layout.dataOffset ? image.imageBytes - layout.dataOffset : 0;
        // The smallest of three bounds: with bytes 1000, dataBytes 600 and 400 bytes in the image,
        // 400 are copied and 600 filled with silence.
        const DWORD copied = std::min({bytes, layout.dataBytes, inImage});
        std::memcpy(*buffer, image.bytes + layout.dataOffset, copied);
        FillSilence(layout.format, *buffer + copied, bytes - copied);
    }
    return bytes;
}
