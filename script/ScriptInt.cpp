/*
 * Turns a script's double into an int32 by ruling out the special cases before the cast.
 */
#include "script/ScriptInt.h"

#include <cmath>
#include <limits>

ScriptInt::ScriptInt(double number)
{
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    // Tested first: comparisons with NaN are false, so NaN would otherwise fall through to the
    // cast.
    if (std::isnan(number))
        m_value = 0;
    else if (number <= kMin)
        m_value = std::numeric_limits<int32_t>::min();
    else if (number >= kMax)
        m_value = std::numeric_limits<int32_t>::max();
    else
        m_value = static_cast<int32_t>(number); // in range: truncates toward zero
}
