// Feeds bytes to the input script parser: it either gives events in frame
// order or refuses with a line number, and never reads out of bounds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "shell/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptedInput> events;
    std::string error;
    if (!ParseInputScript(text, &events, &error)) {
        if (!events.empty() || error.rfind("line ", 0) != 0)
            std::abort();
        return 0;
    }
    for (size_t i = 1; i < events.size(); ++i) {
        if (events[i].frame < events[i - 1].frame)
            std::abort();
    }
    return 0;
}
