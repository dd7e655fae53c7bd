// Feeds bytes to the URL codecs: an escaped text holds only safe bytes and
// unescapes to the original; Base64 output is a multiple of 4 without line
// breaks.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/net/UrlCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string escaped = UrlEscape(text);
    for (unsigned char byte : escaped)
        if (byte <= 0x20 || byte >= 0x80 || byte == '&' || byte == '+' || byte == '=')
            std::abort();
    if (UrlUnescape(escaped) != text)
        std::abort();
    UrlUnescape(text);
    const std::string encoded = Base64EncodeForUrl(data, size);
    if (encoded.size() % 4 != 0 || encoded.find_first_of("\r\n+/") != std::string::npos)
        std::abort();
    return 0;
}
