/*
 * Turns a byte count into a short text by repeated division by 1,024, in integers throughout.
 */
#include "engine/system/ByteSize.h"

#include <cstdio>
#include <iterator>

namespace {

constexpr const char* kUnits[] = {"byte", "KB", "MB", "GB", "TB"};

} // namespace

std::string FormatByteSize(uint64_t bytes)
{
    uint64_t value = bytes;
    uint64_t hundredths = 0;
    size_t unit = 0;
    while (value >= 1024 && unit + 1 < std::size(kUnits)) {
        // Taken before value is divided, which would lose the remainder. For 1,536 bytes it is 512
        // * 100 / 1024 = 50, giving "1.50KB"; 1,048,575 gives "1023.99KB".
        hundredths = (value % 1024) * 100 / 1024;
        value /= 1024;
        ++unit;
    }
    // At most 2^24 TB: the whole part always fits an unsigned int.
    char text[32];
    if (unit == 0)
        std::snprintf(text, sizeof(text), "%u%s", static_cast<unsigned>(value), kUnits[unit]);
    else
        std::snprintf(text, sizeof(text), "%u.%02u%s", static_cast<unsigned>(value),
                      static_cast<unsigned>(hundredths), kUnits[unit]);
    return text;
}
