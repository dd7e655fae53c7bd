// Feeds bytes to the ZF block reader, into a new buffer and into a small one
// of the caller's; then packs the bytes and expects them back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/files/ZFBlock.h"
#include "platform/win32/Memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DWORD length = 0;
    void* image = ZUncompressBlock(data, static_cast<DWORD>(size), nullptr, &length);
    LocalFree(image);
    uint8_t small[64];
    length = sizeof small;
    ZUncompressBlock(data, static_cast<DWORD>(size), small, &length);

    DWORD blockLength = 0;
    void* block = ZCompressBlock(static_cast<int>(size % 10), data, static_cast<DWORD>(size), &blockLength);
    if (block == nullptr)
        std::abort();
    image = ZUncompressBlock(block, blockLength, nullptr, &length);
    if (image == nullptr || length != size || (size > 0 && std::memcmp(image, data, size) != 0))
        std::abort();
    LocalFree(image);
    LocalFree(block);
    return 0;
}
