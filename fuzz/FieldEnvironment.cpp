// Parses bytes as a field environment text; the yaw range must come out
// ordered whenever the parse succeeds.
#include <cstdint>
#include <cstdlib>

#include "render/FieldEnv.h"
#include "render/FieldExtend.h"

namespace {

class QuietFieldExtend : public CFieldExtend {
public:
    using CFieldExtend::CFieldExtend;
    void ReportError(const char*) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SFieldEnv env;
    QuietFieldExtend loader(&env);
    if (loader.ParseText(reinterpret_cast<const char*>(data), size) && !(env.cameraYawMin <= env.cameraYawMax))
        std::abort();
    return 0;
}
