// A raw deflate or inflate stream (zlib, no wrapper) that takes input in
// pieces and hands its output out through one fixed buffer, so that
// streaming allocates nothing per piece.
#pragma once

#include <cstdint>
#include <vector>

#include <zlib.h>

class ZStream {
public:
    // The output buffer's size: -1 gives 32,768 bytes, 0 none (for streams
    // that only ever work on the caller's memory through SetBuffers).
    explicit ZStream(int outputBufferSize = -1);
    ~ZStream();
    ZStream(const ZStream&) = delete;
    ZStream& operator=(const ZStream&) = delete;

    // Ends the current stream and forgets pending input and output; the
    // stream must be set up again before use.
    void Reset();
    int InitInflate(int windowBits);
    int InitDeflate(int level);

    // Points the stream straight at the caller's memory, bypassing the
    // output buffer.
    void SetBuffers(const void* input, uint32_t inputLength, void* output, uint32_t outputLength);

    // One deflate or inflate call on the current buffers; the flush mode is
    // kept for later calls. Without set-up it does nothing and returns the
    // flush mode.
    int Flush(int flush, uint32_t* produced);

    // Feeds input; what the output buffer cannot take is kept back. Z_BUF_ERROR
    // means: take the output with Read, then Write (nothing) to go on with the
    // input kept back. Otherwise the zlib result; -1 without set-up.
    int Write(const void* input, uint32_t length);

    // Hands out buffered output first, then, while room remains, runs one call
    // straight into the caller's memory. The bytes delivered; UINT32_MAX
    // without set-up. Errors show in LastResult.
    uint32_t Read(void* output, uint32_t length);

    // The zlib result of the last deflate or inflate call.
    int LastResult() const { return m_lastResult; }
    const char* Message() const { return m_stream.msg; }

private:
    enum class Mode { None, Deflate, Inflate };

    int Call(int flush, uint32_t* produced);
    void PointOutputAtBuffer();
    int NotSetUp();

    Mode m_mode = Mode::None;
    z_stream m_stream{};
    int m_flush = Z_NO_FLUSH;
    int m_lastResult = Z_OK;
    std::vector<Bytef> m_pendingInput;
    std::vector<Bytef> m_output;
    // Buffered output not handed out yet lies in m_output[begin, end).
    uint32_t m_outputBegin = 0;
    uint32_t m_outputEnd = 0;
    bool m_outputIsBuffer = true;
};
