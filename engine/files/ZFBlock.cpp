/*
 * Packs a buffer into one block that states its own sizes, and unpacks such a block whole or in
 * part. The header takes the original length before compression, but the packed length only once
 * the stream has ended. Both unpacking functions hand the payload to InflateInto: ZUncompressBlock
 * insists on reaching the stream's end, while ZUncompressBlockHead is content with the first
 * bytes. Memory that is returned without the caller having supplied it comes from LocalAlloc and
 * is the caller's to free.
 */
#include "engine/files/ZFBlock.h"

#include <algorithm>
#include <cstdint>

#include "engine/files/LittleEndian.h"
#include "engine/system/Log.h"
#include "engine/files/ZStream.h"
#include "platform/win32/Memory.h"

namespace {

constexpr WORD kZFVersion = 1;

// Deflate never expands more than 1,032 times: a header that claims more is
// lying, and believing it would allocate up to 4 GB for a tiny block.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateSlack = 64;

// One raw inflate call from the packed bytes straight into out.
int InflateInto(const uint8_t* packed, DWORD packedSize, void* out, DWORD capacity, int flush, uint32_t* produced)
{
    ZStream stream(0);
    // In zlib, negative window bits mean a raw deflate stream without header or checksum; 15
    // stands for a 32 KB window.
    int result = stream.InitInflate(-15);
    if (result == Z_OK) {
        stream.SetBuffers(packed, packedSize, out, capacity);
        result = stream.Flush(flush, produced);
    }
    return result;
}

} // namespace

void* ZCompressBlock(int level, const void* data, DWORD length, DWORD* blockLength)
{
    const double room = (static_cast<double>(length) + kZFHeaderSize) * 1.001;
    // Worked out in double, where a length near 4 GB cannot wrap. The limit leaves space for the
    // header, so the sum passed to LocalAlloc fits a DWORD too.
    if (room > static_cast<double>(UINT32_MAX - kZFHeaderSize))
        return nullptr;
    const auto payloadRoom = static_cast<DWORD>(room);
    auto* block = static_cast<uint8_t*>(LocalAlloc(LMEM_FIXED, payloadRoom + kZFHeaderSize));
    if (block == nullptr)
        return nullptr;
    block[0] = 'Z';
    block[1] = 'F';
    StoreLE16(block + 2, kZFVersion);
    StoreLE32(block + 4, length);

    ZStream stream(0);
    uint32_t produced = 0;
    int result = stream.InitDeflate(level);
    if (result == Z_OK) {
        stream.SetBuffers(data, length, block + kZFHeaderSize, payloadRoom);
        result = stream.Flush(Z_FINISH, &produced);
    }
    // Anything short of the stream's end would store a cut-off block.
    if (result != Z_STREAM_END) {
        LogPrintf("ZCompressBlock: %s", stream.Message() != nullptr ? stream.Message() : "the stream did not end");
        LocalFree(block);
        return nullptr;
    }
    StoreLE32(block + 8, produced);
    if (blockLength != nullptr)
        *blockLength = produced + kZFHeaderSize;
    return block;
}

void* ZUncompressBlock(const void* block, DWORD blockLength, void* out, DWORD* length)
{
    if (out != nullptr && length == nullptr)
        return nullptr;
    // Frees only what this function allocated: with a caller's buffer the pointer is null, which
    // LocalFree ignores.
    auto fail = [&](void* allocated, const char* why) -> void* {
        LogPrintf("ZUncompressBlock: %s", why);
        LocalFree(allocated);
        if (length != nullptr)
            *length = 0;
        return nullptr;
    };
    if (block == nullptr || blockLength < kZFHeaderSize)
        return fail(nullptr, "the block is shorter than its header");
    auto* bytes = static_cast<const uint8_t*>(block);
    const DWORD size = LoadLE32(bytes + 4);
    const DWORD packedSize = LoadLE32(bytes + 8);
    // Compared by subtraction, as adding the header size to a huge packed size could wrap.
    if (packedSize > blockLength - kZFHeaderSize)
        return fail(nullptr, "the packed size runs past the block");

    DWORD capacity = 0;
    void* allocated = nullptr;
    if (out == nullptr) {
        // Computed in 64 bits: 100 packed bytes allow at most 100 * 1032 + 64 = 103,264 bytes.
        if (size > packedSize * kMaxInflateRatio + kInflateSlack)
            return fail(nullptr, "the stated size cannot come from the packed size");
        capacity = size;
        allocated = LocalAlloc(LMEM_FIXED, size);
        if (allocated == nullptr) {
            if (length != nullptr)
                *length = 0;
            return nullptr;
        }
        out = allocated;
    } else {
        capacity = *length;
    }

    uint32_t produced = 0;
    const int result = InflateInto(bytes + kZFHeaderSize, packedSize, out, capacity, Z_FINISH, &produced);
    if (result != Z_STREAM_END)
        return fail(allocated, result == Z_BUF_ERROR ? "the data does not fit or ends early" : "damaged data");
    // Reports the bytes really inflated, not the size the header states.
    if (length != nullptr)
        *length = produced;
    return out;
}

bool ZUncompressBlockHead(const void* block, DWORD blockLength, void* out, DWORD* length)
{
    if (length == nullptr)
        return false;
    // On entry the length is the buffer's capacity, so it is read before being cleared for the
    // failure returns.
    const DWORD capacity = *length;
    *length = 0;
    if (block == nullptr || out == nullptr || blockLength < kZFHeaderSize || capacity == 0)
        return false;
    auto* bytes = static_cast<const uint8_t*>(block);
    // Clamped rather than refused, so a block of which only the beginning is at hand still gives
    // its head.
    const DWORD packedSize = std::min<DWORD>(LoadLE32(bytes + 8), blockLength - kZFHeaderSize);
    uint32_t produced = 0;
    const int result = InflateInto(bytes + kZFHeaderSize, packedSize, out, capacity, Z_SYNC_FLUSH, &produced);
    // Running out of input or of room is expected here, so Z_BUF_ERROR passes as long as some
    // bytes came out.
    const bool ok = (result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR) && produced > 0;
    *length = ok ? produced : 0;
    return ok;
}
