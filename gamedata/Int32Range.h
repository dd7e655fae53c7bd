// Values from saves and tables brought into int32 without overflow: sums and
// products are taken in 64 bits or double and held at the int32 limits.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

inline int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Truncated toward zero; NaN gives 0.
inline int32_t TruncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(value), double{INT32_MIN}, double{INT32_MAX}));
}
