// Internal to platform/os: the byte tests that the registry hive
// (RegistryHive.cpp) and its text form (RegistryText.cpp) share.
#pragma once

#include <string_view>

namespace platform::registry {

inline bool IsAsciiControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

inline bool HasControlBytes(std::string_view bytes)
{
    for (unsigned char c : bytes)
        if (IsAsciiControl(c))
            return true;
    return false;
}

inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace platform::registry
