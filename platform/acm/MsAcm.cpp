/*
 * Converts MPEG audio to 16-bit PCM with libmpg123 behind the Windows ACM calls. A caller gets a
 * target format suggested, opens a stream, asks how large the output may be, prepares a header,
 * converts, then unprepares the header and closes the stream. The stream holds only copies of the
 * two formats: each conversion creates its own decoder and deletes it, so nothing carries over
 * from one convert call to the next and every source must be complete in itself.
 */
#include "platform/acm/MsAcm.h"

#include <mpg123.h>

#include <algorithm>
#include <mutex>
#include <new>

// Only the common WAVEFORMATEX part is copied; MPEG fields stored behind it are not kept.
struct HACMSTREAM__ {
    WAVEFORMATEX source;
    WAVEFORMATEX target;
};

namespace {

// The most PCM frames one MPEG audio frame holds.
constexpr uint64_t kMaxFramesPerMpegFrame = 1152;

// The byte rate must not be zero because acmStreamSize divides by it.
bool IsMpegAudio(const WAVEFORMATEX& format)
{
    return format.wFormatTag == WAVE_FORMAT_MPEGLAYER3 && (format.nChannels == 1 || format.nChannels == 2) &&
           format.nSamplesPerSec > 0 && format.nAvgBytesPerSec > 0;
}

// The block size is checked as well, since sizes and the whole-frame rounding in acmStreamConvert
// are worked out from it.
bool IsPcm16Of(const WAVEFORMATEX& target, const WAVEFORMATEX& source)
{
    return target.wFormatTag == WAVE_FORMAT_PCM && target.wBitsPerSample == 16 &&
           target.nChannels == source.nChannels && target.nSamplesPerSec == source.nSamplesPerSec &&
           target.nBlockAlign == 2 * source.nChannels;
}

void InitialiseDecoderLibrary()
{
    // Streams may be converted on several threads; call_once lets one of them initialise while the
    // others wait.
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

// Feeds the whole source once and collects PCM until the target is full or
// the decoder has nothing more to give.
DWORD Decode(const HACMSTREAM__& stream, const BYTE* source, DWORD sourceBytes, BYTE* target, DWORD targetBytes)
{
    InitialiseDecoderLibrary();
    mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
    if (decoder == nullptr)
        return 0;
    // A converter decodes frames as they come: an encoder's info frame is one
    // more (silent) frame, and there is no gapless trimming. Trusting the
    // info frame's counts lets a damaged file keep the decoder busy for ages.
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_IGNORE_INFOFRAME, 0.0);
    mpg123_param(decoder, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    // Clearing the list first leaves exactly one permitted output, so the PCM can only come in the
    // format the stream was opened with.
    mpg123_format_none(decoder);
    mpg123_format(decoder, static_cast<long>(stream.source.nSamplesPerSec),
                  stream.source.nChannels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16);
    DWORD produced = 0;
    if (mpg123_open_feed(decoder) == MPG123_OK) {
        const unsigned char* input = source;
        size_t inputBytes = sourceBytes;
        while (produced < targetBytes) {
            size_t done = 0;
            const int result = mpg123_decode(decoder, input, inputBytes, target + produced, targetBytes - produced, &done);
            // The decoder has taken in the whole source on the first call; later calls pass no
            // input and only draw out what is buffered.
            input = nullptr;
            inputBytes = 0;
            // Counted before the result is judged, so PCM delivered along with a final or failing
            // result is kept.
            produced += static_cast<DWORD>(done);
            // The decoder announces the format before giving any PCM, so this must be tested ahead
            // of the check for zero bytes.
            if (result == MPG123_NEW_FORMAT)
                continue;
            // A request for more input also ends here, as there is none. The zero check keeps a
            // decoder that makes no progress from looping forever.
            if (result != MPG123_OK || done == 0)
                break;
        }
    }
    mpg123_delete(decoder);
    return produced;
}

} // namespace

MMRESULT acmFormatSuggest(HACMDRIVER, WAVEFORMATEX* source, WAVEFORMATEX* target, DWORD targetSize, DWORD flags)
{
    // The target may lack the trailing cbSize, as a plain PCM format does; it is written below
    // only if there is room for it.
    if (source == nullptr || target == nullptr || targetSize < sizeof(WAVEFORMATEX) - sizeof(WORD))
        return MMSYSERR_INVALPARAM;
    if (flags != ACM_FORMATSUGGESTF_WFORMATTAG)
        return MMSYSERR_INVALFLAG;
    if (target->wFormatTag != WAVE_FORMAT_PCM || !IsMpegAudio(*source))
        return ACMERR_NOTPOSSIBLE;
    target->nChannels = source->nChannels;
    target->nSamplesPerSec = source->nSamplesPerSec;
    target->wBitsPerSample = 16;
    // Stereo gives 4 bytes a frame, so 44100 Hz comes to 176400 bytes a second.
    target->nBlockAlign = static_cast<WORD>(2 * source->nChannels);
    target->nAvgBytesPerSec = target->nSamplesPerSec * target->nBlockAlign;
    if (targetSize >= sizeof(WAVEFORMATEX))
        target->cbSize = 0;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamOpen(HACMSTREAM* stream, HACMDRIVER, WAVEFORMATEX* source, WAVEFORMATEX* target, WAVEFILTER*,
                       DWORD_PTR, DWORD_PTR, DWORD flags)
{
    if (stream == nullptr || source == nullptr || target == nullptr)
        return MMSYSERR_INVALPARAM;
    *stream = nullptr;
    // Callback flags are refused too; conversion runs entirely inside acmStreamConvert.
    if (flags & ~ACM_STREAMOPENF_NONREALTIME)
        return MMSYSERR_INVALFLAG;
    if (!IsMpegAudio(*source) || !IsPcm16Of(*target, *source))
        return ACMERR_NOTPOSSIBLE;
    *stream = new (std::nothrow) HACMSTREAM__{*source, *target};
    // The caller owns the new stream and frees it with acmStreamClose.
    return *stream != nullptr ? MMSYSERR_NOERROR : MMSYSERR_NOMEM;
}

MMRESULT acmStreamSize(HACMSTREAM stream, DWORD inputBytes, DWORD* outputBytes, DWORD flags)
{
    if (stream == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (outputBytes == nullptr)
        return MMSYSERR_INVALPARAM;
    if (flags != ACM_STREAMSIZEF_SOURCE)
        return MMSYSERR_INVALFLAG;
    const uint64_t rate = stream->source.nSamplesPerSec;
    // Rounded up, in 64 bits. At 16000 bytes a second and 44100 Hz, 32000 bytes give 88200 + 1152
    // = 89352 frames, or 357408 bytes in stereo.
    const uint64_t frames = (static_cast<uint64_t>(inputBytes) * rate + stream->source.nAvgBytesPerSec - 1) /
                                stream->source.nAvgBytesPerSec +
                            kMaxFramesPerMpegFrame;
    const uint64_t bytes = frames * stream->target.nBlockAlign;
    // A size that a DWORD cannot hold is refused rather than cut short.
    if (bytes > 0xFFFFFFFFu)
        return ACMERR_NOTPOSSIBLE;
    *outputBytes = static_cast<DWORD>(bytes);
    return MMSYSERR_NOERROR;
}

// Only checks the header and marks it. Both buffers must be set by now, because acmStreamConvert
// does not test the pointers again.
MMRESULT acmStreamPrepareHeader(HACMSTREAM stream, ACMSTREAMHEADER* header, DWORD)
{
    if (stream == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (header == nullptr || header->cbStruct < sizeof(ACMSTREAMHEADER) || header->pbSrc == nullptr ||
        header->pbDst == nullptr)
        return MMSYSERR_INVALPARAM;
    header->fdwStatus |= ACMSTREAMHEADER_STATUSF_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamConvert(HACMSTREAM stream, ACMSTREAMHEADER* header, DWORD)
{
    if (stream == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (header == nullptr || header->cbStruct < sizeof(ACMSTREAMHEADER))
        return MMSYSERR_INVALPARAM;
    if (!(header->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED))
        return ACMERR_UNPREPARED;
    // Rounds down to whole frames: in stereo, 1003 bytes become 1000.
    const DWORD whole = header->cbDstLength - header->cbDstLength % stream->target.nBlockAlign;
    header->cbDstLengthUsed = Decode(*stream, header->pbSrc, header->cbSrcLength, header->pbDst, whole);
    // The source counts as used up even if decoding stopped early. Success may come with no
    // output, so callers must look at cbDstLengthUsed.
    header->cbSrcLengthUsed = header->cbSrcLength;
    header->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamUnprepareHeader(HACMSTREAM stream, ACMSTREAMHEADER* header, DWORD)
{
    if (stream == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (header == nullptr)
        return MMSYSERR_INVALPARAM;
    if (!(header->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED))
        return ACMERR_UNPREPARED;
    // Clearing both marks means the header must be prepared again before another conversion.
    header->fdwStatus &= ~(ACMSTREAMHEADER_STATUSF_PREPARED | ACMSTREAMHEADER_STATUSF_DONE);
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamClose(HACMSTREAM stream, DWORD)
{
    if (stream == nullptr)
        return MMSYSERR_INVALHANDLE;
    // Headers are not tracked by the stream, so unprepare them first: that call needs a live
    // handle.
    delete stream;
    return MMSYSERR_NOERROR;
}
