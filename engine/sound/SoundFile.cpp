#include "engine/sound/SoundFile.h"

#include <algorithm>
#include <cstring>

#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/system/Log.h"
#include "engine/sound/SoundDecoders.h"
#include "engine/sound/WaveFile.h"
#include "platform/win32/Memory.h"

namespace {

constexpr DWORD kId3HeaderBytes = 10;
constexpr char kId3Magic[] = "ID3";
constexpr char kOggMagic[] = "Ogg";
// Header room read beyond the maximum, so that a WAV header with a few extra
// chunks comes with the first read.
constexpr DWORD kHeaderAllowance = 4096;

// A leading ID3v2 tag: its header and the 28-bit size of bytes 6-9, seven
// bits a byte. 0 when there is none or it claims more than the file.
DWORD Id3TagBytes(const BYTE* image, DWORD imageBytes)
{
    if (imageBytes < kId3HeaderBytes || std::memcmp(image, kId3Magic, 3) != 0)
        return 0;
    const DWORD size = kId3HeaderBytes + ((image[6] & 0x7Fu) << 21 | (image[7] & 0x7Fu) << 14 |
                                          (image[8] & 0x7Fu) << 7 | (image[9] & 0x7Fu));
    return size <= imageBytes ? size : 0;
}

bool IsMpegFrameStart(const BYTE* image, DWORD imageBytes)
{
    return imageBytes >= 2 && image[0] == 0xFF && image[1] >= 0xE0;
}

// Reads at most maxBytes of the file (0: all of it) and tells the file's
// whole size. Null when it cannot be read; the block is freed with LocalFree.
BYTE* ReadFileStart(const char* path, DWORD maxBytes, DWORD* read, DWORD* fileBytes)
{
    if (maxBytes != 0) {
        FindRecord record;
        if (!FindDataFile(path, &record, nullptr)) {
            LogPrintf("File not found. : %s", path);
            return nullptr;
        }
        *fileBytes = record.sizeHigh != 0 ? 0xFFFFFFFFu : record.sizeLow;
    }
    BYTE* bytes = static_cast<BYTE*>(ReadDataFile(path, read, maxBytes, nullptr));
    if (bytes != nullptr && maxBytes == 0)
        *fileBytes = *read;
    return bytes;
}

} // namespace

BYTE* AllocateSoundData(DWORD bytes) { return static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, bytes)); }

void FillSilence(const WAVEFORMATEX& format, BYTE* pcm, DWORD bytes)
{
    std::memset(pcm, format.wBitsPerSample == 8 ? 0x80 : 0, bytes);
}

void ApplySoundGain(const WAVEFORMATEX& format, BYTE* data, DWORD bytes, float gain)
{
    if (format.wFormatTag != WAVE_FORMAT_PCM)
        return;
    if (format.wBitsPerSample == 16) {
        for (DWORD at = 0; at + 2 <= bytes; at += 2) {
            int16_t sample;
            std::memcpy(&sample, data + at, 2);
            const float scaled = std::clamp(static_cast<float>(sample) * gain, -32768.0f, 32767.0f);
            sample = static_cast<int16_t>(scaled);
            std::memcpy(data + at, &sample, 2);
        }
    } else if (format.wBitsPerSample == 8) {
        for (DWORD at = 0; at < bytes; ++at) {
            const float scaled = std::clamp(128.0f + (static_cast<float>(data[at]) - 128.0f) * gain, 0.0f, 255.0f);
            data[at] = static_cast<BYTE>(scaled);
        }
    }
}

DWORD DecodeSoundImage(const char* path, const BYTE* image, DWORD imageBytes, DWORD fileBytes, WAVEFORMATEX* format,
                       BYTE** buffer, DWORD maxBytes, float gain)
{
    if (buffer != nullptr)
        *buffer = nullptr;
    const DWORD tag = Id3TagBytes(image, imageBytes);
    const SoundImage sound{path, image + tag, imageBytes - tag, std::max(fileBytes, imageBytes) - tag};

    WAVEFORMATEX decoded{};
    DWORD bytes = 0;
    if (IsMpegFrameStart(sound.bytes, sound.imageBytes))
        bytes = DecodeMp3Image(sound, &decoded, buffer, maxBytes);
    else if (sound.imageBytes >= 3 && std::memcmp(sound.bytes, kOggMagic, 3) == 0)
        bytes = DecodeOggImage(sound, &decoded, buffer, maxBytes);
    else
        bytes = DecodeWaveImage(sound, &decoded, buffer, maxBytes);
    if (bytes == 0)
        return 0;
    if (buffer != nullptr && gain != 1.0f)
        ApplySoundGain(decoded, *buffer, bytes, gain);
    if (format != nullptr)
        *format = decoded;
    return bytes;
}

DWORD ReadSoundFile(const char* path, WAVEFORMATEX* format, BYTE** buffer, DWORD maxBytes, float gain)
{
    if (buffer != nullptr)
        *buffer = nullptr;
    const bool wholeFile = buffer != nullptr && maxBytes == 0;
    const DWORD prefix = wholeFile ? 0 : static_cast<DWORD>(std::min<uint64_t>(uint64_t{maxBytes} + kHeaderAllowance, 0xFFFFFFFFu));
    DWORD read = 0;
    DWORD fileBytes = 0;
    BYTE* image = ReadFileStart(path, prefix, &read, &fileBytes);
    if (image == nullptr)
        return 0;
    // Read again, far enough: a WAV whose header or wanted data lies beyond
    // the first read, and a compressed file that is only measured whole.
    if (read < fileBytes) {
        WaveLayout layout{};
        const char* problem = nullptr;
        const WaveParse parse = FindWaveData(image, read, fileBytes, &layout, &problem);
        DWORD needed = read;
        if (parse == WaveParse::Ok && buffer != nullptr)
            needed = static_cast<DWORD>(
                std::min<uint64_t>(uint64_t{layout.dataOffset} + std::min(maxBytes, layout.dataBytes), fileBytes));
        else if (parse == WaveParse::Incomplete || (parse == WaveParse::Bad && maxBytes == 0))
            needed = fileBytes;
        if (needed > read) {
            LocalFree(image);
            image = ReadFileStart(path, needed, &read, &fileBytes);
            if (image == nullptr)
                return 0;
        }
    }
    const DWORD bytes = DecodeSoundImage(path, image, read, fileBytes, format, buffer, maxBytes, gain);
    LocalFree(image);
    return bytes;
}
