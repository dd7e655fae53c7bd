/*
 * Runs zlib streams in either direction through one z_stream, whose input may be the caller's
 * memory or a kept-back copy and whose output may be the internal buffer or the caller's memory.
 * Write and Read both reach zlib through Call with the flush mode last given to Flush, and Read
 * hands out buffered bytes before new ones, so that output stays in order. InitInflate or
 * InitDeflate has to succeed before data can move.
 */
#include "engine/files/ZStream.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kDefaultOutputBufferSize = 32768;

} // namespace

ZStream::ZStream(int outputBufferSize)
    : m_output(static_cast<size_t>(outputBufferSize < 0 ? kDefaultOutputBufferSize : outputBufferSize))
{
    PointOutputAtBuffer();
}

ZStream::~ZStream() { Reset(); }

void ZStream::Reset()
{
    // zlib's End functions read the state inside m_stream, so they must run before it is zeroed;
    // m_mode tells which one applies, or that nothing was set up.
    if (m_mode == Mode::Deflate)
        deflateEnd(&m_stream);
    else if (m_mode == Mode::Inflate)
        inflateEnd(&m_stream);
    m_mode = Mode::None;
    m_stream = z_stream{};
    m_flush = Z_NO_FLUSH;
    m_lastResult = Z_OK;
    m_pendingInput.clear();
    m_outputBegin = 0;
    m_outputEnd = 0;
    PointOutputAtBuffer();
}

int ZStream::InitInflate(int windowBits)
{
    Reset();
    const int result = inflateInit2(&m_stream, windowBits);
    if (result == Z_OK)
        m_mode = Mode::Inflate;
    return result;
}

int ZStream::InitDeflate(int level)
{
    Reset();
    // Negative window bits select raw deflate, here with a 32 KB window and no zlib header or
    // checksum.
    const int result = deflateInit2(&m_stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    if (result == Z_OK)
        m_mode = Mode::Deflate;
    return result;
}

void ZStream::SetBuffers(const void* input, uint32_t inputLength, void* output, uint32_t outputLength)
{
    m_pendingInput.clear();
    m_stream.next_in = static_cast<Bytef*>(const_cast<void*>(input));
    m_stream.avail_in = inputLength;
    m_stream.next_out = static_cast<Bytef*>(output);
    m_stream.avail_out = outputLength;
    // Call must not advance m_outputEnd for bytes that land in the caller's memory.
    m_outputIsBuffer = false;
}

int ZStream::Flush(int flush, uint32_t* produced)
{
    if (m_mode == Mode::None)
        return flush;
    m_flush = flush;
    return Call(flush, produced);
}

int ZStream::Write(const void* input, uint32_t length)
{
    if (m_mode == Mode::None)
        return NotSetUp();
    PointOutputAtBuffer();
    if (m_stream.avail_in > 0 && !m_pendingInput.empty()) {
        const int result = Call(m_flush, nullptr);
        if (m_stream.avail_in > 0) {
            // Still full: keep the rest and the new input behind it.
            const size_t consumed = m_pendingInput.size() - m_stream.avail_in;
            // The count also covers bytes that a Read consumed since the last Write: of 100 kept
            // back with 30 left, 70 are erased. next_in must be set again afterwards, since the
            // insert can move the vector's storage.
            m_pendingInput.erase(m_pendingInput.begin(), m_pendingInput.begin() + static_cast<ptrdiff_t>(consumed));
            auto* bytes = static_cast<const Bytef*>(input);
            m_pendingInput.insert(m_pendingInput.end(), bytes, bytes + length);
            m_stream.next_in = m_pendingInput.data();
            m_stream.avail_in = static_cast<uInt>(m_pendingInput.size());
            return result == Z_OK ? Z_BUF_ERROR : result;
        }
    }
    m_pendingInput.clear();
    if (length == 0)
        return Z_OK;
    m_stream.next_in = static_cast<Bytef*>(const_cast<void*>(input));
    m_stream.avail_in = length;
    const int result = Call(m_flush, nullptr);
    if (m_stream.avail_in == 0)
        return result;
    // The caller's memory need not outlive this call, so the unread tail is copied.
    m_pendingInput.assign(m_stream.next_in, m_stream.next_in + m_stream.avail_in);
    m_stream.next_in = m_pendingInput.data();
    return result == Z_OK ? Z_BUF_ERROR : result;
}

uint32_t ZStream::Read(void* output, uint32_t length)
{
    if (m_mode == Mode::None) {
        NotSetUp();
        return UINT32_MAX;
    }
    uint32_t delivered = std::min(length, m_outputEnd - m_outputBegin);
    if (delivered > 0)
        std::memcpy(output, m_output.data() + m_outputBegin, delivered);
    m_outputBegin += delivered;
    if (m_outputBegin < m_outputEnd)
        return delivered;
    if (delivered < length) {
        // With 40 bytes buffered and 100 asked for, zlib gets the remaining 60 bytes of room.
        m_stream.next_out = static_cast<Bytef*>(output) + delivered;
        m_stream.avail_out = length - delivered;
        m_outputIsBuffer = false;
        uint32_t produced = 0;
        Call(m_flush, &produced);
        delivered += produced;
    }
    m_outputBegin = 0;
    m_outputEnd = 0;
    PointOutputAtBuffer();
    return delivered;
}

int ZStream::Call(int flush, uint32_t* produced)
{
    const uInt roomBefore = m_stream.avail_out;
    m_lastResult = m_mode == Mode::Deflate ? deflate(&m_stream, flush) : inflate(&m_stream, flush);
    const uint32_t made = roomBefore - m_stream.avail_out;
    if (m_outputIsBuffer)
        m_outputEnd += made;
    if (produced != nullptr)
        *produced = made;
    return m_lastResult;
}

void ZStream::PointOutputAtBuffer()
{
    // Space before m_outputBegin is not reused until Read empties the buffer: with m_outputEnd at
    // 1000 of 32,768 bytes, 31,768 are free.
    m_stream.next_out = m_output.data() + m_outputEnd;
    m_stream.avail_out = static_cast<uInt>(m_output.size() - m_outputEnd);
    m_outputIsBuffer = true;
}

int ZStream::NotSetUp()
{
    m_stream.msg = const_cast<char*>("Call deflate/inflate first.");
    return -1;
}
