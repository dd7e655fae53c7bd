#include "engine/files/WholeInflate.h"

#include <memory>

#include <libdeflate.h>

namespace {

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

} // namespace

bool InflateExactly(const void* stored, size_t storedSize, void* output, size_t size)
{
    // One decompressor per thread, kept for the thread's life.
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor;
    if (decompressor == nullptr)
        decompressor.reset(libdeflate_alloc_decompressor());
    // Without the out count libdeflate insists on exactly `size` bytes.
    return decompressor != nullptr &&
           libdeflate_deflate_decompress(decompressor.get(), stored, storedSize, output, size, nullptr) ==
               LIBDEFLATE_SUCCESS;
}
