// Feeds bytes to the "frame.dat" reader: anything but 48 bytes is refused
// with zero metrics; 48 bytes are read back field by field.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/gui/GuiFrame.h"
#include "engine/files/LittleEndian.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GuiFrameMetrics metrics;
    const bool read = ParseGuiFrameMetrics(data, size, &metrics);
    if (read != (size == kGuiFrameMetricsSize))
        std::abort();
    int32_t fields[kGuiFrameMetricsSize / 4];
    static_assert(sizeof metrics == sizeof fields);
    std::memcpy(fields, &metrics, sizeof fields);
    for (size_t i = 0; i < std::size(fields); ++i) {
        const int32_t expected = read ? static_cast<int32_t>(LoadLE32(data + 4 * i)) : 0;
        if (fields[i] != expected)
            std::abort();
    }
    return 0;
}
