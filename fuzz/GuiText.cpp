// Feeds bytes to the toolkit's text helpers: colour codes left out and
// balloon lines split, never reading past the text and never growing it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/gui/GuiText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (StripColorCodes(text).size() > size)
        std::abort();
    size_t kept = 0;
    const auto lines = SplitBalloonLines(text);
    for (const auto& line : lines)
        kept += line.size();
    if (kept + lines.size() - 1 != size)
        std::abort();
    return 0;
}
