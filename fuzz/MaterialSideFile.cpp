// Parses bytes as a material side file; every record's layer and animation
// frame count must stay in range, and each record must be found by its name.
#include <cstdint>
#include <cstdlib>

#include "render/XFileExtend.h"

namespace {

class QuietXFileExtend : public CXFileExtend {
public:
    void ReportError(const char*) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietXFileExtend loader;
    loader.ParseText(reinterpret_cast<const char*>(data), size);
    for (const SXFileMaterialExtend& record : loader.Records()) {
        if (record.layer < 0 || record.layer > 15 || record.animationFrames.size() > 1024 ||
            loader.FindMaterialExtend(record.kind, record.name.c_str()) == nullptr)
            std::abort();
    }
    return 0;
}
