// The MP3 decoder: the first frame header fixes the format of the whole file,
// and the audio compression manager converts the frames to PCM in one go.
#include <cstring>

#include "engine/system/Log.h"
#include "engine/sound/SoundDecoders.h"
#include "platform/acm/MsAcm.h"
#include "platform/win32/Memory.h"

namespace {

constexpr DWORD kTagBytes = 128; // a trailing ID3v1 "TAG" block
constexpr WORD kCodecDelay = 1393;

// Kilobits a second by MPEG version row (MPEG-1, then MPEG-2 and 2.5), layer
// (1-3) and the header's bit-rate index.
constexpr WORD kBitRates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};
// By version (MPEG-1, 2, 2.5) and the header's rate index.
constexpr DWORD kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

// The MPEG audio source format of the frame header at the start of bytes;
// false for a header no decoder could take.
bool ReadFrameHeader(const BYTE* bytes, DWORD count, MPEGLAYER3WAVEFORMAT* source)
{
    // Bytes 1 to 3 are read below, so a shorter image is refused first. The sync bits are not
    // tested here: DecodeSoundImage has matched them before it picks this decoder.
    if (count < 4)
        return false;
    const int versionBits = (bytes[1] >> 3) & 3; // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int layerBits = (bytes[1] >> 1) & 3;   // 1: layer 3, 2: layer 2, 3: layer 1
    const int bitRateIndex = bytes[2] >> 4;
    const int rateIndex = (bytes[2] >> 2) & 3;
    // These tests also guard the table lookups. Layer bits 0 would index row 3 of three, rate
    // index 3 would run past the three sample rates, and bit-rate indexes 0 and 15 hold 0 in each
    // row. A refused header leaves source unwritten.
    if (versionBits == 1 || layerBits == 0 || bitRateIndex == 0 || bitRateIndex == 15 || rateIndex == 3)
        return false;
    const int version = versionBits == 3 ? 0 : versionBits == 2 ? 1 : 2;
    // Layer bits count down while the rows count up, hence 3 - layerBits. The bytes FF FB 90 give
    // version bits 3, layer bits 1 and bit-rate index 9, so row 2 of the MPEG-1 table: 128
    // kilobits, at 44100 Hz.
    const DWORD kilobits = kBitRates[version == 0 ? 0 : 1][3 - layerBits][bitRateIndex];
    const DWORD rate = kSampleRates[version][rateIndex];

    std::memset(source, 0, sizeof *source);
    source->wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    // The top two bits of byte 3 are the channel mode, and only 3 (a byte of 192 or more) is mono.
    // Stereo, joint stereo and dual channel all count as 2.
    source->wfx.nChannels = bytes[3] >= 192 ? 1 : 2;
    source->wfx.nSamplesPerSec = rate;
    source->wfx.nAvgBytesPerSec = kilobits * 1000 / 8;
    source->wfx.nBlockAlign = 1;
    source->wfx.wBitsPerSample = 0;
    // Convert passes only the address of wfx. This size tells the compression manager that the MP3
    // fields follow it in the same structure.
    source->wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
    source->wID = MPEGLAYER3_ID_MPEG;
    source->fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
    // Whole bytes in a frame without padding: 128 kilobits at 44100 Hz gives 18432000 / 44100, cut
    // to 417.
    source->nBlockSize = static_cast<WORD>(kilobits * 144000 / rate);
    source->nFramesPerBlock = 1;
    source->nCodecDelay = kCodecDelay;
    return true;
}

// Two separate code ranges are covered: the general multimedia errors from 1 and the compression
// manager's own from 512. Each table starts at the first code of its range, so 7 reads entry 6,
// "memory allocation error." The range tests below must match the table lengths.
const char* AcmErrorText(MMRESULT result)
{
    static const char* const kSystemErrors[] = {
        "unspecified error.", "device ID out of range.", "driver failed enable.", "device already allocated.",
        "device handle is invalid.", "no device driver present.", "memory allocation error.",
        "function isn't supported.", "error value out of range.", "invalid flag passed.",
        "invalid parameter passed.", "handle being used.", "specified alias not found.", "bad registry database.",
        "registry key not found.", "registry read error.", "registry write error.", "registry delete error.",
        "registry value not found.", "driver does not call DriverCallback.", "more data to be returned.",
    };
    static const char* const kAcmErrors[] = {
        "The requested operation cannot be performed.",
        "busy.",
        "The stream header specified in pash is currently not prepared.",
        "The user chose the Cancel button or the Close command on the System menu to close the dialog box.",
    };
    if (result >= 1 && result <= 21)
        return kSystemErrors[result - 1];
    if (result >= 512 && result <= 515)
        return kAcmErrors[result - 512];
    return "unknown error.";
}

void LogAcmError(const char* path, MMRESULT result) { LogPrintf("%s:ACM Error(%s): %s", "dslib", path, AcmErrorText(result)); }

// Closes the conversion stream on every way out.
class AcmStream {
public:
    AcmStream() = default;
    ~AcmStream()
    {
        // The handle is still null when acmStreamOpen was not reached or failed, and then there is
        // nothing to close.
        if (m_handle != nullptr)
            acmStreamClose(m_handle, 0);
    }
    AcmStream(const AcmStream&) = delete;
    AcmStream& operator=(const AcmStream&) = delete;

    // For acmStreamOpen to fill. Opening a second stream through it would lose the first handle.
    HACMSTREAM* Out() { return &m_handle; }
    HACMSTREAM Get() const { return m_handle; }

private:
    HACMSTREAM m_handle = nullptr;
};

// Converts the frames in one go into a block of the estimated size (or of
// maxBytes). The PCM count, 0 after logging a failure.
DWORD Convert(const char* path, MPEGLAYER3WAVEFORMAT& source, const BYTE* data, DWORD dataBytes,
              WAVEFORMATEX* format, BYTE** pcm, DWORD maxBytes)
{
    WAVEFORMATEX target{};
    target.wFormatTag = WAVE_FORMAT_PCM;
    AcmStream stream;
    DWORD estimate = 0;
    // Only the PCM tag of the target is fixed. The compression manager fills in the rate, channels
    // and sample size, and that format is what the caller gets in the end.
    MMRESULT result = acmFormatSuggest(nullptr, &source.wfx, &target, sizeof target, ACM_FORMATSUGGESTF_WFORMATTAG);
    // Each step runs only if the one before succeeded, so the single test below reports the first
    // failure. The non-realtime flag lets a converter open even if it cannot keep up with
    // playback, which does not matter for a conversion in memory.
    if (result == MMSYSERR_NOERROR)
        result = acmStreamOpen(stream.Out(), nullptr, &source.wfx, &target, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME);
    if (result == MMSYSERR_NOERROR)
        result = acmStreamSize(stream.Get(), dataBytes, &estimate, ACM_STREAMSIZEF_SOURCE);
    if (result != MMSYSERR_NOERROR) {
        LogAcmError(path, result);
        return 0;
    }
    const DWORD blockBytes = maxBytes != 0 ? maxBytes : estimate;
    // Tested before the allocation, so an oversized estimate or maximum never asks for memory.
    if (blockBytes > kMaxSoundDataBytes) {
        LogPrintf("%s:MP3 Error(%s): %s", "dslib", path, "too long.");
        return 0;
    }
    *pcm = AllocateSoundData(blockBytes);
    if (*pcm == nullptr) {
        LogAcmError(path, MMSYSERR_NOMEM);
        return 0;
    }

    ACMSTREAMHEADER header{};
    header.cbStruct = sizeof header;
    // The header's source pointer is not const, hence the cast; the conversion only reads from it.
    header.pbSrc = const_cast<BYTE*>(data);
    header.cbSrcLength = dataBytes;
    header.pbDst = *pcm;
    header.cbDstLength = blockBytes;
    result = acmStreamPrepareHeader(stream.Get(), &header, 0);
    if (result == MMSYSERR_NOERROR) {
        result = acmStreamConvert(stream.Get(), &header, 0);
        // The header is unprepared whether or not the conversion worked, and before the stream
        // closes at the end of the function. Its own result is dropped so that result still tells
        // how the conversion went.
        acmStreamUnprepareHeader(stream.Get(), &header, 0);
    }
    if (result != MMSYSERR_NOERROR)
        LogAcmError(path, result);
    else if (header.cbDstLengthUsed == 0)
        LogPrintf("%s:MP3 Error(%s): %s", "dslib", path, "no frame could be decoded.");
    if (result != MMSYSERR_NOERROR || header.cbDstLengthUsed == 0) {
        // The block is freed and the pointer cleared together, because DecodeMp3Image hands on or
        // frees whatever is left in pcm.
        LocalFree(*pcm);
        *pcm = nullptr;
        return 0;
    }
    // The estimate may exceed what the frames gave, and a maximum may exceed the whole sound. The
    // rest is silenced but not counted: 9000 bytes of PCM in a block of 10000 return 9000.
    FillSilence(target, *pcm + header.cbDstLengthUsed, blockBytes - header.cbDstLengthUsed);
    *format = target;
    return header.cbDstLengthUsed;
}

} // namespace

DWORD DecodeMp3Image(const SoundImage& image, WAVEFORMATEX* format, BYTE** buffer, DWORD maxBytes)
{
    MPEGLAYER3WAVEFORMAT source;
    if (!ReadFrameHeader(image.bytes, image.imageBytes, &source)) {
        LogPrintf("%s:MP3 Error(%s): %s", "dslib", image.path, "the first frame header is not valid.");
        return 0;
    }
    DWORD dataBytes = image.imageBytes;
    // Without this the tag would go to the converter as if it were frames. An image of 5000 bytes
    // that ends in a tag passes on 4872.
    if (dataBytes >= kTagBytes && std::memcmp(image.bytes + dataBytes - kTagBytes, "TAG", 3) == 0)
        dataBytes -= kTagBytes;
    BYTE* pcm = nullptr;
    const DWORD bytes = Convert(image.path, source, image.bytes, dataBytes, format, &pcm, maxBytes);
    // The count is only known after converting, so a caller who wants no buffer still pays for the
    // full conversion and the PCM is dropped here. After a failure pcm is null, which LocalFree
    // accepts.
    if (buffer != nullptr)
        *buffer = pcm;
    else
        LocalFree(pcm);
    return bytes;
}
