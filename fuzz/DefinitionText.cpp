// Splits bytes as a definition text, pushing every third token back and
// reporting an error line at the end; the sanitizers watch every read.
#include <cstdint>
#include <cstdlib>

#include "render/TextLoader.h"

namespace {

class SplittingLoader : public CTextLoader {
public:
    SplittingLoader() : CTextLoader("SplittingLoader") {}
    void ReportError(const char*) override {}
    bool ParseKeyword(char* token) override
    {
        for (int count = 0; token != nullptr; ++count) {
            if (count % 3 == 2)
                UngetToken();
            token = NextToken();
        }
        ReportLoadError(this, "end %s", "null");
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SplittingLoader loader;
    if (!loader.ParseText(reinterpret_cast<const char*>(data), size))
        std::abort();
    return 0;
}
