/*
 * Decodes a movie on a worker thread and paces it by a steady clock that pictures and sound both
 * follow. Open sets up the decoders before the thread starts; from then on the worker alone reads
 * packets and touches the FFmpeg objects. Pictures pass from free slots through the queue to the
 * shown slot, and sound goes into a looping DirectSound ring. The mutex guards the clock, queue,
 * slots and flags, and is released for reading, converting and the completion handler. Callers
 * request a rewind or an end by flag, and the worker acts on it.
 */
#include "platform/dshow/MovieDecoder.h"

#include "platform/dshow/DShow.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace platform::movie {

namespace {

constexpr int kSoundRate = 44100;
constexpr DWORD kSoundBlock = 4; // 16-bit stereo
constexpr DWORD kSoundBytesPerSecond = kSoundRate * kSoundBlock;
// At 176400 bytes a second the ring is 705600 bytes, four seconds. It has to stay longer than the
// two seconds written ahead, or new sound would overwrite sound not yet played.
constexpr DWORD kSoundRingBytes = kSoundBytesPerSecond * 4;
// The worker waits once the sound is this far ahead of the clock...
constexpr DWORD kSoundAheadBytes = kSoundBytesPerSecond * 2;
// ...and after the end keeps this much silence ahead, so the ring never
// plays its old sound again.
constexpr DWORD kSilenceAheadBytes = kSoundBytesPerSecond;
constexpr size_t kQueuedPictures = 8;
constexpr int kLargestSide = 8192;
constexpr auto kWorkerPoll = std::chrono::milliseconds(10);

} // namespace

void MovieClock::Run()
{
    // Starting again while running would move m_runSince and lose the time already counted in this
    // run.
    if (m_running)
        return;
    m_running = true;
    m_runSince = Clock::now();
}

void MovieClock::Stop()
{
    if (!m_running)
        return;
    // Read the time before clearing m_running, since Seconds leaves out the current run once the
    // flag is down. With 2.0 seconds banked and a run of 1.5, m_before becomes 3.5.
    m_before = Seconds();
    m_running = false;
}

void MovieClock::Reset()
{
    // Leaves m_running alone, so a running clock carries on from zero and a stopped one stays at
    // zero.
    m_before = 0.0;
    m_runSince = Clock::now();
}

double MovieClock::Seconds() const
{
    if (!m_running)
        return m_before;
    return m_before + std::chrono::duration<double>(Clock::now() - m_runSince).count();
}

std::unique_ptr<MovieDecoder> MovieDecoder::Open(const std::string& path, HRESULT* result)
{
    std::unique_ptr<MovieDecoder> decoder(new MovieDecoder());
    *result = decoder->OpenFile(path);
    if (FAILED(*result))
        return nullptr;
    // The thread starts only after OpenFile has succeeded, which is why OpenFile can fill the
    // members without the mutex. The raw pointer stays valid because the destructor joins the
    // thread.
    decoder->m_worker = std::thread([raw = decoder.get()] { raw->Worker(); });
    return decoder;
}

HRESULT MovieDecoder::OpenFile(const std::string& path)
{
    // This level applies to FFmpeg in the whole process, not just to this movie.
    av_log_set_level(AV_LOG_QUIET);
    if (avformat_open_input(&m_format, path.c_str(), nullptr, nullptr) != 0)
        return VFW_E_NOT_FOUND;
    if (avformat_find_stream_info(m_format, nullptr) < 0)
        return VFW_E_CANNOT_RENDER;
    m_videoStream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    m_audioStream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // Either stream alone is enough; a negative index means the file has no such stream.
    if (m_videoStream < 0 && m_audioStream < 0)
        return VFW_E_CANNOT_RENDER;
    m_frame = av_frame_alloc();
    if (m_frame == nullptr)
        return E_OUTOFMEMORY;

    if (m_videoStream >= 0) {
        if (const HRESULT result = OpenDecoder(m_videoStream, &m_video); FAILED(result))
            return result;
        m_width = m_video->width;
        m_height = m_video->height;
        if (m_width <= 0 || m_height <= 0 || m_width > kLargestSide || m_height > kLargestSide)
            return VFW_E_UNSUPPORTED_STREAM;
        // The size stays the same; only the pixel format changes, to four bytes a pixel.
        m_scaler = sws_getContext(m_width, m_height, m_video->pix_fmt, m_width, m_height, AV_PIX_FMT_BGRA,
                                  SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (m_scaler == nullptr)
            return VFW_E_UNSUPPORTED_STREAM;
        // One slot more than the queue length, so eight pictures can wait while a ninth is on
        // show. At 640 by 480 each slot takes 1228800 bytes. Casting the width first keeps the
        // product out of int arithmetic.
        m_slots.assign(kQueuedPictures + 1, std::vector<BYTE>(static_cast<size_t>(m_width) * m_height * 4));
        for (size_t slot = 0; slot < m_slots.size(); ++slot)
            m_freeSlots.push_back(slot);
    }
    if (m_audioStream >= 0) {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        const bool ready = SUCCEEDED(OpenDecoder(m_audioStream, &m_audio)) &&
                           swr_alloc_set_opts2(&m_resampler, &stereo, AV_SAMPLE_FMT_S16, kSoundRate,
                                               &m_audio->ch_layout, m_audio->sample_fmt, m_audio->sample_rate, 0,
                                               nullptr) == 0 &&
                           swr_init(m_resampler) == 0 && CreateSoundBuffer();
        // A movie whose sound cannot play still shows its pictures.
        if (!ready) {
            // This also sets m_audio to null, which is what the later steps test to leave sound
            // out.
            avcodec_free_context(&m_audio);
            m_audioStream = -1;
            if (m_videoStream < 0)
                return VFW_E_UNSUPPORTED_STREAM;
        }
    }
    return S_OK;
}

HRESULT MovieDecoder::OpenDecoder(int stream, AVCodecContext** context)
{
    const AVCodecParameters* parameters = m_format->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (codec == nullptr)
        return VFW_E_UNSUPPORTED_STREAM;
    *context = avcodec_alloc_context3(codec);
    if (*context == nullptr)
        return E_OUTOFMEMORY;
    if (avcodec_parameters_to_context(*context, parameters) < 0 || avcodec_open2(*context, codec, nullptr) < 0)
        return VFW_E_UNSUPPORTED_STREAM;
    return S_OK;
}

bool MovieDecoder::CreateSoundBuffer()
{
    if (FAILED(DirectSoundCreate8(nullptr, &m_sound, nullptr)))
        return false;
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, kSoundRate, kSoundBytesPerSecond, kSoundBlock, 16, 0};
    // The volume flag is what lets SetVolume work on this buffer.
    DSBUFFERDESC description{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2,
                             kSoundRingBytes, 0, &format, {}};
    return SUCCEEDED(m_sound->CreateSoundBuffer(&description, &m_soundBuffer, nullptr));
}

MovieDecoder::~MovieDecoder()
{
    {
        // The worker frees nothing it shares, so it has to be joined before anything below is
        // released. It looks at m_quit both in its main loop and while waiting for a free slot, so
        // the join does not hang on a full queue.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    if (m_soundBuffer != nullptr)
        m_soundBuffer->Release();
    if (m_sound != nullptr)
        m_sound->Release();
    // Opening may have failed halfway; these calls accept members that are still null.
    sws_freeContext(m_scaler);
    swr_free(&m_resampler);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_video);
    avcodec_free_context(&m_audio);
    avformat_close_input(&m_format);
}

void MovieDecoder::SetCompletionHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_onComplete = std::move(handler);
}

void MovieDecoder::Run()
{
    // Clock and sound start under one lock, so the worker never sees one running without the
    // other. The buffer loops because it is used as a ring.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock.Run();
    if (m_soundBuffer != nullptr)
        m_soundBuffer->Play(0, 0, DSBPLAY_LOOPING);
    m_wake.notify_all();
}

void MovieDecoder::Stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock.Stop();
    if (m_soundBuffer != nullptr)
        m_soundBuffer->Stop();
}

void MovieDecoder::SeekToStart()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only leaves a request: the FFmpeg objects belong to the worker, which does the seeking in
    // Rewind. Until then Position still counts from the old start.
    m_rewind = true;
    m_completed = false;
    m_wake.notify_all();
}

LONGLONG MovieDecoder::Position()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // One second is ten million units, so 2.5 seconds gives 25000000.
    return static_cast<LONGLONG>(m_clock.Seconds() * 1e7);
}

HRESULT MovieDecoder::SetVolume(LONG volume)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Kept even without a sound buffer, so GetVolume reports what was set for a silent movie too.
    m_volume = volume;
    return m_soundBuffer != nullptr ? m_soundBuffer->SetVolume(volume) : S_OK;
}

LONG MovieDecoder::GetVolume()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_volume;
}

bool MovieDecoder::LockFrame(const BYTE** pixels, LONG* pitch, DWORD* sequence)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    AdvancePictures();
    if (m_shownSlot < 0)
        return false;
    *pixels = m_slots[static_cast<size_t>(m_shownSlot)].data();
    *pitch = m_width * 4;
    *sequence = m_sequence;
    return true;
}

// With m_mutex held: the picture due at the clock becomes the one shown,
// whether or not anyone draws it.
void MovieDecoder::AdvancePictures()
{
    const double now = m_clock.Seconds();
    bool freed = false;
    // Passes over late pictures. With the clock at 1.00 and pictures at 0.90, 0.94, 0.98 and 1.02,
    // the one at 0.98 ends up shown, the slots of the two before it become free again, and
    // m_sequence grows by three.
    while (!m_queue.empty() && m_queue.front().seconds <= now) {
        if (m_shownSlot >= 0)
            m_freeSlots.push_back(static_cast<size_t>(m_shownSlot));
        m_shownSlot = static_cast<ptrdiff_t>(m_queue.front().slot);
        m_queue.pop_front();
        ++m_sequence;
        freed = true;
    }
    // The worker may be waiting for a free slot.
    if (freed)
        m_wake.notify_all();
}

DWORD MovieDecoder::PlayedSoundBytes() const
{
    // Derived from the movie clock, not from the buffer's play cursor. Rounding down to four bytes
    // keeps whole stereo samples: 176401 becomes 176400.
    const uint64_t bytes = static_cast<uint64_t>(m_clock.Seconds() * kSoundBytesPerSecond);
    return static_cast<DWORD>(std::min<uint64_t>(bytes - bytes % kSoundBlock, 0xFFFFFFFFu));
}

bool MovieDecoder::MustWait() const
{
    const bool picturesFull = m_video != nullptr && m_freeSlots.empty();
    // With the clock at 3 seconds, 529200 bytes count as played, so decoding pauses once 882000
    // have been written.
    const bool soundFull = m_audio != nullptr && m_soundWritten >= uint64_t{PlayedSoundBytes()} + kSoundAheadBytes;
    return picturesFull || soundFull;
}

void MovieDecoder::Worker()
{
    AVPacket* packet = av_packet_alloc();
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_quit && packet != nullptr) {
        if (m_rewind) {
            Rewind();
            continue;
        }
        // Done here as well as in LockFrame, so the queue empties even when nobody draws.
        AdvancePictures();
        if (m_endOfFile) {
            TopUpSilence();
            // The later of the two ends counts: pictures up to 10.04 seconds and 1764000 bytes of
            // sound, which is 10.0 seconds, give 10.04.
            const double end = std::max(m_videoEnd, static_cast<double>(m_soundEnd) / kSoundBytesPerSecond);
            if (!m_completed && m_queue.empty() && m_clock.Seconds() >= end) {
                m_completed = true;
                // Called from a copy and without the lock, because the mutex is not recursive and
                // a handler calling Stop or Position would otherwise deadlock. m_completed, set
                // beforehand, keeps it to one call until the next rewind.
                const std::function<void()> handler = m_onComplete;
                lock.unlock();
                if (handler)
                    handler();
                lock.lock();
                continue;
            }
            // Nothing signals the passing of movie time, so the wait has to end by itself.
            m_wake.wait_for(lock, kWorkerPoll);
            continue;
        }
        if (MustWait()) {
            m_wake.wait_for(lock, kWorkerPoll);
            continue;
        }
        // DecodePacket takes the mutex further down, so it must not be held here. Reading without
        // it also keeps the drawing thread from waiting on the disk.
        lock.unlock();
        const bool more = av_read_frame(m_format, packet) >= 0;
        if (more) {
            DecodePacket(packet);
            av_packet_unref(packet);
        } else {
            DecodePacket(nullptr); // drains both decoders
        }
        lock.lock();
        if (!more) {
            m_endOfFile = true;
            // Taken before TopUpSilence adds to m_soundWritten. Were silence counted, the end
            // would stay a second ahead of the clock and the movie would never complete.
            m_soundEnd = m_soundWritten;
        }
    }
    av_packet_free(&packet);
}

void MovieDecoder::DecodePacket(AVPacket* packet)
{
    const bool drain = packet == nullptr;
    if (m_video != nullptr && (drain || packet->stream_index == m_videoStream)) {
        // A packet the decoder refuses is skipped and playback goes on; when draining, the frames
        // still held are collected whatever the send returned.
        if (avcodec_send_packet(m_video, packet) >= 0 || drain)
            ReceiveVideoFrames();
    }
    if (m_audio != nullptr && (drain || packet->stream_index == m_audioStream)) {
        if (avcodec_send_packet(m_audio, packet) >= 0 || drain)
            ReceiveAudioFrames();
    }
}

void MovieDecoder::ReceiveVideoFrames()
{
    while (avcodec_receive_frame(m_video, m_frame) >= 0) {
        QueuePicture(m_frame);
        av_frame_unref(m_frame);
    }
}

void MovieDecoder::QueuePicture(const AVFrame* frame)
{
    const AVStream* stream = m_format->streams[m_videoStream];
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const int64_t timestamp = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : start;
    // Times count from the stream's own start: with start 9000, timestamp 99000 and a time base of
    // 1/90000 the picture is due at 1.0 second. A frame without a timestamp is due at zero.
    const double seconds = static_cast<double>(timestamp - start) * av_q2d(stream->time_base);
    const AVRational rate = av_guess_frame_rate(m_format, const_cast<AVStream*>(stream), nullptr);
    // An unknown frame rate counts as 25 pictures a second.
    const double duration = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 0.04;
    // Pictures of another size than the stream announced are not shown.
    if (frame->width != m_width || frame->height != m_height)
        return;

    std::unique_lock<std::mutex> lock(m_mutex);
    // One packet can yield several pictures, so the free slot seen by MustWait may already be used
    // up. The worker advances the pictures itself here; with the clock stopped it stays until Run,
    // a rewind or the destructor.
    for (AdvancePictures(); m_freeSlots.empty() && !m_quit && !m_rewind; AdvancePictures())
        m_wake.wait_for(lock, kWorkerPoll);
    if (m_quit || m_rewind)
        return;
    const size_t slot = m_freeSlots.back();
    m_freeSlots.pop_back();
    // The slot is now in neither the free list nor the queue, so it can be filled without the
    // lock.
    lock.unlock();

    uint8_t* target[4] = {m_slots[slot].data(), nullptr, nullptr, nullptr};
    const int pitch[4] = {m_width * 4, 0, 0, 0};
    sws_scale(m_scaler, frame->data, frame->linesize, 0, m_height, target, pitch);

    lock.lock();
    m_queue.push_back({seconds, slot});
    m_videoEnd = std::max(m_videoEnd, seconds + duration);
}

void MovieDecoder::ReceiveAudioFrames()
{
    while (avcodec_receive_frame(m_audio, m_frame) >= 0) {
        // An upper bound for sizing the scratch buffer; swr_convert returns the number actually
        // produced.
        const int most = swr_get_out_samples(m_resampler, m_frame->nb_samples);
        if (most > 0) {
            m_soundScratch.resize(static_cast<size_t>(most) * kSoundBlock);
            uint8_t* out[1] = {m_soundScratch.data()};
            const int samples = swr_convert(m_resampler, out, most, const_cast<const uint8_t**>(m_frame->extended_data),
                                            m_frame->nb_samples);
            if (samples > 0) {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Sound from before a requested rewind is dropped.
                if (!m_rewind)
                    WriteSound(m_soundScratch.data(), static_cast<DWORD>(samples) * kSoundBlock);
            }
        }
        av_frame_unref(m_frame);
    }
}

// With m_mutex held. Longer runs than the ring wrap onto themselves, which a
// sane movie never asks for.
void MovieDecoder::WriteSound(const BYTE* bytes, DWORD count)
{
    count = std::min(count, kSoundRingBytes);
    LPVOID part1 = nullptr;
    LPVOID part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    // m_soundWritten is a running total and its remainder the place in the ring. At 1409600 bytes
    // the place is 704000, so a write of 4096 splits into 1600 bytes at the end and 2496 at the
    // start.
    const DWORD at = static_cast<DWORD>(m_soundWritten % kSoundRingBytes);
    if (FAILED(m_soundBuffer->Lock(at, count, &part1, &bytes1, &part2, &bytes2, 0)))
        return;
    if (bytes != nullptr) {
        std::memcpy(part1, bytes, bytes1);
        if (part2 != nullptr)
            std::memcpy(part2, bytes + bytes1, bytes2);
    } else {
        std::memset(part1, 0, bytes1);
        if (part2 != nullptr)
            std::memset(part2, 0, bytes2);
    }
    m_soundBuffer->Unlock(part1, bytes1, part2, bytes2);
    m_soundWritten += count;
}

void MovieDecoder::TopUpSilence()
{
    if (m_soundBuffer == nullptr)
        return;
    const uint64_t wanted = uint64_t{PlayedSoundBytes()} + kSilenceAheadBytes;
    // With the clock at 10 seconds 1940400 bytes are wanted; if 1800000 are written, 140400 bytes
    // of silence follow.
    if (m_soundWritten < wanted)
        WriteSound(nullptr, static_cast<DWORD>(wanted - m_soundWritten));
}

// With m_mutex held, on the worker.
void MovieDecoder::Rewind()
{
    m_rewind = false;
    av_seek_frame(m_format, -1, 0, AVSEEK_FLAG_BACKWARD);
    // Flushing drops frames from the old position and lets a drained decoder accept packets again;
    // swr_init does the same for samples left in the resampler.
    if (m_video != nullptr)
        avcodec_flush_buffers(m_video);
    if (m_audio != nullptr) {
        avcodec_flush_buffers(m_audio);
        swr_init(m_resampler);
    }
    // The shown slot is left out, so the old picture stays until the first new one is due.
    for (const Picture& picture : m_queue)
        m_freeSlots.push_back(picture.slot);
    m_queue.clear();
    m_videoEnd = 0.0;
    m_endOfFile = false;
    m_completed = false;
    m_clock.Reset();
    if (m_soundBuffer != nullptr) {
        m_soundBuffer->Stop();
        m_soundBuffer->SetCurrentPosition(0);
        m_soundWritten = 0;
        // Silences the whole ring. WriteSound counts those bytes, so the total is zeroed again to
        // put the new sound at the start of the ring, in step with the reset clock.
        WriteSound(nullptr, kSoundRingBytes);
        m_soundWritten = 0;
        if (m_clock.IsRunning())
            m_soundBuffer->Play(0, 0, DSBPLAY_LOOPING);
    }
}

} // namespace platform::movie
