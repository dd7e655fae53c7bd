// Text fields of the table records are NUL-padded CP932 in fixed-width
// arrays. A file may fill a field to its last byte with no NUL, so every read
// stops at the field's width.
#pragma once

#include <cstring>
#include <string_view>

inline std::string_view FieldText(const char* field, std::size_t width)
{
    return std::string_view(field, strnlen(field, width));
}

template <std::size_t Width>
std::string_view FieldText(const char (&field)[Width])
{
    return FieldText(field, Width);
}

// Writes text into a field, NUL-padded; text longer than Width - 1 is cut.
template <std::size_t Width>
void SetFieldText(char (&field)[Width], std::string_view text)
{
    const std::size_t length = text.size() < Width ? text.size() : Width - 1;
    std::memset(field, 0, Width);
    std::memcpy(field, text.data(), length);
}
