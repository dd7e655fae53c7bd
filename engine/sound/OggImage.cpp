// The Ogg Vorbis decoder: libvorbisfile over the file image in memory.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/system/Log.h"
#include "engine/sound/SoundDecoders.h"
#include "platform/win32/Memory.h"

namespace {

// A Vorbis packet is at least one byte and gives at most half of the largest
// block (8192) in samples: the most samples a stream of so many bytes holds,
// whatever its header claims.
constexpr uint64_t kMaxSamplesPerByte = 4096;

// The stream that the callbacks below work on. It does not own the bytes, and position never
// exceeds size; ReadImage relies on that when it subtracts them.
struct MemoryImage {
    const BYTE* bytes;
    size_t size;
    size_t position;
};

// Follows fread: it copies whole elements only and returns their number, 0 at the end. With 10
// bytes left, a request for 5 elements of 4 bytes copies 8 bytes and returns 2.
size_t ReadImage(void* out, size_t elementSize, size_t count, void* source)
{
    MemoryImage& image = *static_cast<MemoryImage*>(source);
    if (elementSize == 0)
        return 0;
    const size_t elements = std::min(count, (image.size - image.position) / elementSize);
    std::memcpy(out, image.bytes + image.position, elements * elementSize);
    image.position += elements * elementSize;
    return elements;
}

// Returns -1 on failure, which is what libvorbisfile tests for, and otherwise the new position. A
// failed seek leaves the position as it was.
int SeekImage(void* source, ogg_int64_t offset, int origin)
{
    MemoryImage& image = *static_cast<MemoryImage*>(source);
    ogg_int64_t base = 0;
    if (origin == SEEK_CUR)
        base = static_cast<ogg_int64_t>(image.position);
    else if (origin == SEEK_END)
        base = static_cast<ogg_int64_t>(image.size);
    else if (origin != SEEK_SET)
        return -1;
    // Only a positive offset can overflow, since base is never negative.
    if (offset > 0 && base > LLONG_MAX - offset)
        return -1;
    const ogg_int64_t target = base + offset;
    if (target < 0)
        return -1;
    // A seek past the end stops at the end: in an image of 1000 bytes, offset 5000 from the start
    // gives 1000. The result is held to INT_MAX so that a large position cannot turn into a
    // negative number.
    image.position = std::min(static_cast<size_t>(target), image.size);
    return static_cast<int>(std::min<size_t>(image.position, INT_MAX));
}

// The image belongs to the caller of DecodeOggImage, so closing the stream releases nothing.
int CloseImage(void*) { return 0; }

long TellImage(void* source) { return static_cast<long>(static_cast<MemoryImage*>(source)->position); }

const char* OpenErrorText(int result)
{
    switch (result) {
    case OV_EVERSION:
        return "Vorbis version mismatch.";
    case OV_EBADHEADER:
        return "Invalid Vorbis bitstream header.";
    case OV_ENOTVORBIS:
        return "Bitstream does not contain any Vorbis data.";
    case OV_EFAULT:
        return "Internal logic fault; indicates a bug or heap/stack corruption.";
    case OV_EREAD:
        return "A read from media returned an error.";
    default:
        return "unknown error.";
    }
}

void LogOggError(const char* path, const char* text) { LogPrintf("%s:Ogg/Vorbis Error(%s): %s", "dslib", path, text); }

// Closes the stream on every way out.
class VorbisFile {
public:
    VorbisFile() = default;
    ~VorbisFile()
    {
        // ov_clear is for a stream that opened; after a failed open m_open is still false and it
        // is skipped.
        if (m_open)
            ov_clear(&m_file);
    }
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;

    int Open(MemoryImage* image)
    {
        // The order is fixed by ov_callbacks: read, seek, close, tell. Having a seek callback is
        // what lets ov_pcm_total work out the length.
        const ov_callbacks callbacks = {ReadImage, SeekImage, CloseImage, TellImage};
        const int result = ov_open_callbacks(image, &m_file, nullptr, 0, callbacks);
        m_open = result == 0;
        return result;
    }
    OggVorbis_File* Get() { return &m_file; }

private:
    OggVorbis_File m_file{};
    bool m_open = false;
};

} // namespace

DWORD DecodeOggImage(const SoundImage& image, WAVEFORMATEX* format, BYTE** buffer, DWORD maxBytes)
{
    // Declared before file, so it is destroyed after it: the open stream keeps a pointer to this
    // structure.
    MemoryImage memory{image.bytes, image.imageBytes, 0};
    VorbisFile file;
    if (const int result = file.Open(&memory); result != 0) {
        LogOggError(image.path, OpenErrorText(result));
        return 0;
    }
    const vorbis_info* info = ov_info(file.Get(), -1);
    // Only the whole file tells its length; a maximum needs none.
    const ogg_int64_t samples = maxBytes != 0 ? 1 : ov_pcm_total(file.Get(), -1);
    // With a maximum, samples is 1 and passes. Otherwise 0 or a negative error code from
    // ov_pcm_total ends here, before the cast to unsigned below.
    if (info == nullptr || info->channels < 1 || info->rate < 1 || samples <= 0) {
        LogOggError(image.path, "the stream holds no sound.");
        return 0;
    }
    const uint64_t blockAlign = 2 * static_cast<uint64_t>(info->channels);
    // The claimed length is cut to what the image could hold: 1000 bytes give at most 4096000
    // samples. This also keeps the multiplication by blockAlign within 64 bits.
    const uint64_t possible = std::min<uint64_t>(static_cast<uint64_t>(samples), kMaxSamplesPerByte * image.imageBytes);
    const uint64_t bytes = maxBytes != 0 ? maxBytes : possible * blockAlign;
    // The size must pass before it is narrowed to a DWORD for the allocation, and blockAlign must
    // fit the WORD in the format.
    if (bytes > kMaxSoundDataBytes || blockAlign > 0xFFFF) {
        LogOggError(image.path, "too long.");
        return 0;
    }
    BYTE* pcm = AllocateSoundData(static_cast<DWORD>(bytes));
    if (pcm == nullptr)
        return 0;

    DWORD read = 0;
    int section = 0;
    while (read < bytes) {
        const int wanted = static_cast<int>(std::min<uint64_t>(bytes - read, INT_MAX));
        // Asks for little-endian, 16-bit, signed samples. One call usually returns far less than
        // wanted, so the loop goes on until the block is full.
        const long got = ov_read(file.Get(), reinterpret_cast<char*>(pcm + read), wanted, 0, 2, 1, &section);
        // 0 is the end of the stream and a negative value an error. Either way, what was decoded
        // so far is kept.
        if (got <= 0)
            break;
        read += static_cast<DWORD>(got);
    }
    if (read == 0) {
        LogOggError(image.path, "no sound could be decoded.");
        LocalFree(pcm);
        return 0;
    }
    format->wFormatTag = WAVE_FORMAT_PCM;
    format->nChannels = static_cast<WORD>(info->channels);
    format->nSamplesPerSec = static_cast<DWORD>(info->rate);
    format->nBlockAlign = static_cast<WORD>(blockAlign);
    format->nAvgBytesPerSec = format->nSamplesPerSec * format->nBlockAlign;
    format->wBitsPerSample = 16;
    format->cbSize = 0;
    // A stream shorter than the block leaves a tail that was never written. It becomes silence and
    // stays out of the returned count.
    FillSilence(*format, pcm + read, static_cast<DWORD>(bytes) - read);
    if (buffer != nullptr)
        *buffer = pcm;
    else
        LocalFree(pcm);
    return read;
}
