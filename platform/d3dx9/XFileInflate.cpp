/*
 * Turns the packed part of a compressed X file back into plain bytes by walking a chain of blocks.
 * InflateBody checks the stated total, then each block's sizes and mark, and hands the packed
 * bytes to one BlockInflater that lives for the whole call. The output vector is both the result
 * and the dictionary for the next block, so blocks have to be inflated in file order and nothing
 * may be taken off its end in between. Failures go through Refuse, which sets the error text and
 * returns false.
 */
#include "platform/d3dx9/XFileInflate.h"

#include <algorithm>
#include <zlib.h>

namespace xfile {

namespace {

constexpr uint32_t kHeaderSize = 16;
constexpr size_t kMaxBlock = 32768;
constexpr size_t kWindow = 32768;
constexpr size_t kBlockHeader = 4;  // inflated size, packed size

// Put together byte by byte, so neither alignment nor the host's byte order matters.
uint16_t Word(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

uint32_t Dword(const uint8_t* at) { return Word(at) | static_cast<uint32_t>(Word(at + 2)) << 16; }

// One raw inflate stream, reset for every block.
class BlockInflater {
public:
    // Negative window bits select raw deflate, which has no zlib header or checksum.
    BlockInflater() { m_ready = inflateInit2(&m_stream, -MAX_WBITS) == Z_OK; }
    ~BlockInflater()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    BlockInflater(const BlockInflater&) = delete;
    BlockInflater& operator=(const BlockInflater&) = delete;

    bool Ready() const { return m_ready; }

    // Appends exactly `inflatedSize` bytes to `out`, with the last 32 KB of
    // `out` as the dictionary. A stream that fills its stated size without
    // its final mark is taken too; one that ends short or breaks is not.
    bool Append(const uint8_t* packed, size_t packedSize, size_t inflatedSize, std::vector<uint8_t>& out)
    {
        if (inflateReset(&m_stream) != Z_OK)
            return false;
        const size_t window = std::min(out.size(), kWindow);
        // The reset has dropped the previous window, so it is handed over again. zlib copies these
        // bytes, so the resize below may move `out` afterwards.
        if (window > 0 &&
            inflateSetDictionary(&m_stream, out.data() + out.size() - window, static_cast<uInt>(window)) != Z_OK)
            return false;
        const size_t start = out.size();
        out.resize(start + inflatedSize);
        m_stream.next_in = const_cast<Bytef*>(packed);
        m_stream.avail_in = static_cast<uInt>(packedSize);
        m_stream.next_out = out.data() + start;
        m_stream.avail_out = static_cast<uInt>(inflatedSize);
        const int result = inflate(&m_stream, Z_SYNC_FLUSH);
        return m_stream.avail_out == 0 && (result == Z_STREAM_END || result == Z_OK || result == Z_BUF_ERROR);
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

bool Refuse(const std::string& reason, std::string& error)
{
    error = "compressed X file: " + reason;
    return false;
}

} // namespace

bool InflateBody(const uint8_t* data, size_t size, std::vector<uint8_t>* body, std::string& error)
{
    body->clear();
    if (size < 4)
        return Refuse("no inflated size", error);
    const uint32_t total = Dword(data);
    // The first test keeps the subtraction from wrapping below zero.
    if (total < kHeaderSize || total - kHeaderSize > kMaxInflatedBody)
        return Refuse("an inflated size of " + std::to_string(total) + " bytes", error);
    const size_t wanted = total - kHeaderSize;
    BlockInflater inflater;
    if (!inflater.Ready())
        return Refuse("inflate does not start", error);
    size_t at = 4;
    // A stated size of 100016 leaves 100000 wanted bytes, for instance three full blocks of 32768
    // and one of 1696.
    for (int block = 1; body->size() < wanted; ++block) {
        const std::string name = "block " + std::to_string(block);
        // `at` never passes `size`, since each block is checked to lie within the data, so this
        // subtraction cannot wrap.
        if (size - at < kBlockHeader + 2)
            return Refuse("ends before its inflated size", error);
        const size_t inflated = Word(data + at);
        const size_t packed = Word(data + at + 2);
        if (inflated > kMaxBlock)
            return Refuse(name + " holds more than " + std::to_string(kMaxBlock) + " bytes", error);
        if (inflated > wanted - body->size())
            return Refuse(name + " inflates past the stated size", error);
        if (packed < 2 || packed > size - at - kBlockHeader)
            return Refuse(name + " is longer than the file", error);
        if (data[at + kBlockHeader] != 'C' || data[at + kBlockHeader + 1] != 'K')
            return Refuse(name + " does not start with \"CK\"", error);
        if (!inflater.Append(data + at + kBlockHeader + 2, packed - 2, inflated, *body))
            return Refuse(name + " does not inflate to its stated size", error);
        // At least six bytes further each time, so blocks that state zero bytes cannot hold the
        // loop forever.
        at += kBlockHeader + packed;
    }
    return true;
}

} // namespace xfile
