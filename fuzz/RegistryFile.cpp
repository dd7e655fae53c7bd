// Feeds bytes to the registry file parser. Whatever it accepts must save and
// load again to the same hive and the same text, with nothing reported.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/os/RegistryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::RegistryHive hive = platform::RegistryHive::Parse(text, [](const std::string&) {});

    std::string saved = hive.Serialise();
    bool warned = false;
    platform::RegistryHive reloaded = platform::RegistryHive::Parse(saved, [&](const std::string&) { warned = true; });
    if (warned || !(reloaded == hive) || reloaded.Serialise() != saved)
        std::abort();
    return 0;
}
