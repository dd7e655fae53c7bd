// Feeds bytes to the effect file reader as the text of an effect.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/d3dx9/EffectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::d3dx9::EffectFile file;
    std::string error;
    platform::d3dx9::ParseEffectFile(std::string_view(reinterpret_cast<const char*>(data), size), &file, &error);
    return 0;
}
