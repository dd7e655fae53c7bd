// Walks bytes as font text, with colour codes on and off, in a buffer of
// exactly their size plus the NUL, so that any read past the end shows.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/gfx/TextMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    constexpr DWORD kDefault = 0x80FFFFFF;
    for (bool codes : {false, true}) {
        TextMarkupReader reader(text.data(), kDefault, codes);
        TextToken token;
        size_t tokens = 0;
        while (reader.Next(&token)) {
            // Every token takes at least one byte.
            if (++tokens > size)
                std::abort();
            if (token.kind == TextToken::Color) {
                const DWORD alpha = token.color >> 24;
                if (alpha != 0x80 && alpha != 0xFF)
                    std::abort();
                if (!codes && token.color != kDefault)
                    std::abort();
            }
        }
    }
    return 0;
}
