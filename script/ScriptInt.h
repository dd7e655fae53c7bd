// An integer argument of a script function. Lua hands over a double; a plain
// cast to int32 is undefined for NaN and for values outside the int32
// range, so the number is truncated toward zero and then saturated (NaN
// gives 0). 2.9 gives 2 and -2.9 gives -2.
#pragma once

#include <cstdint>

class ScriptInt {
public:
    explicit ScriptInt(double number);
    operator int32_t() const { return m_value; }

private:
    int32_t m_value;
};
