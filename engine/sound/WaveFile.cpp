/*
 * Walks the chunks of a WAV image to find its PCM format and where its samples lie, without
 * copying the samples. FindWaveData steps from chunk header to chunk header, has ReadFormat check
 * "fmt ", and stops at "data". The image may be only the start of the file, so running out of
 * bytes means Incomplete while the file has more, and Bad with a reason once it does not. The
 * layout is complete only on Ok.
 */
#include "engine/sound/WaveFile.h"

#include <cstring>

namespace {

constexpr DWORD kRiffHeaderBytes = 12;
constexpr DWORD kChunkHeaderBytes = 8;
constexpr DWORD kPcmFormatBytes = 16;
// WAVE_FORMAT_EXTENSIBLE: the sub-format GUID starts 24 bytes into "fmt ",
// and its first two bytes are the plain format tag.
constexpr DWORD kExtensibleFormatBytes = 40;
constexpr DWORD kSubFormatOffset = 24;

WORD Word(const BYTE* at) { return static_cast<WORD>(at[0] | at[1] << 8); }
// The top byte is widened before its shift, since 128 or more shifted by 24 would not fit an int.
DWORD Dword(const BYTE* at) { return static_cast<DWORD>(at[0] | at[1] << 8 | at[2] << 16) | static_cast<DWORD>(at[3]) << 24; }

// Reads "fmt " into format; nullptr when it is PCM we can play.
const char* ReadFormat(const BYTE* chunk, DWORD chunkBytes, WAVEFORMATEX* format)
{
    if (chunkBytes < kPcmFormatBytes)
        return "the format chunk is too short";
    WORD tag = Word(chunk);
    if (tag == WAVE_FORMAT_EXTENSIBLE && chunkBytes >= kExtensibleFormatBytes)
        tag = Word(chunk + kSubFormatOffset);
    if (tag != WAVE_FORMAT_PCM)
        return "not PCM";
    format->wFormatTag = WAVE_FORMAT_PCM;
    format->nChannels = Word(chunk + 2);
    format->nSamplesPerSec = Dword(chunk + 4);
    format->nAvgBytesPerSec = Dword(chunk + 8);
    format->nBlockAlign = Word(chunk + 12);
    format->wBitsPerSample = Word(chunk + 14);
    format->cbSize = 0;
    if ((format->nChannels != 1 && format->nChannels != 2) ||
        (format->wBitsPerSample != 8 && format->wBitsPerSample != 16))
        return "only 8- or 16-bit mono or stereo plays";
    // Together with the tests above this leaves a block size of 1, 2 or 4, so FindWaveData can
    // divide by it.
    if (format->nBlockAlign != format->nChannels * format->wBitsPerSample / 8)
        return "the block size does not match the channels";
    if (format->nSamplesPerSec < 100 || format->nSamplesPerSec > 200000)
        return "the sample rate is out of range";
    // The file's own figure is replaced, so a wrong one does no harm.
    format->nAvgBytesPerSec = format->nSamplesPerSec * format->nBlockAlign;
    return nullptr;
}

} // namespace

WaveParse FindWaveData(const BYTE* image, DWORD imageBytes, DWORD fileBytes, WaveLayout* layout,
                       const char** problem)
{
    *problem = nullptr;
    auto bad = [problem](const char* reason) {
        *problem = reason;
        return WaveParse::Bad;
    };
    const bool moreInFile = imageBytes < fileBytes;
    if (imageBytes < kRiffHeaderBytes)
        return moreInFile ? WaveParse::Incomplete : bad("not a RIFF WAVE file");
    if (std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0)
        return bad("not a RIFF WAVE file");
    bool haveFormat = false;
    // 64 bits, so that adding a chunk size near 4 GB cannot wrap and send the walk backwards.
    uint64_t at = kRiffHeaderBytes;
    while (at + kChunkHeaderBytes <= imageBytes) {
        const BYTE* header = image + at;
        const DWORD chunkBytes = Dword(header + 4);
        const uint64_t body = at + kChunkHeaderBytes;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            // Only the part ReadFormat looks at has to be in the image, not the whole chunk.
            const DWORD needed = chunkBytes >= kExtensibleFormatBytes ? kExtensibleFormatBytes : kPcmFormatBytes;
            if (body + needed > imageBytes)
                return moreInFile ? WaveParse::Incomplete : bad("the format chunk is cut off");
            if (const char* reason = ReadFormat(image + body, chunkBytes, &layout->format))
                return bad(reason);
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!haveFormat)
                return bad("the data comes before the format");
            // Measured against the file, not the image, because the samples may lie beyond what
            // was read. A chunk that claims more than the file holds is cut to what is there.
            const uint64_t available = fileBytes > body ? fileBytes - body : 0;
            const uint64_t bytes = chunkBytes < available ? chunkBytes : available;
            layout->dataOffset = static_cast<DWORD>(body);
            // Drops a partial last block: 1003 bytes of 16-bit stereo become 1000.
            layout->dataBytes = static_cast<DWORD>(bytes - bytes % layout->format.nBlockAlign);
            return WaveParse::Ok;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: a 5-byte chunk
        // at 12 has its body at 20, and the next chunk starts at 26.
        at = body + chunkBytes + (chunkBytes & 1);
    }
    // If the next header would start at or past the end of the file, reading more cannot help, and
    // the file is Bad.
    if (at < fileBytes && moreInFile)
        return WaveParse::Incomplete;
    return bad(haveFormat ? "there is no data chunk" : "there is no format chunk");
}
