/*
 * Appends plain or formatted text to a caller's buffer by letting WholeCharacterPrefix measure
 * what fits, and ends the result with a NUL.
 */
#include "gamedata/BoundedText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

} // namespace

std::size_t WholeCharacterPrefix(std::string_view text, std::size_t limit)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t width = IsLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
        // With limit 3 and two double-byte characters, the first moves at to 2 and the second
        // would need 4, so 2 is returned.
        if (at + width > text.size() || at + width > limit)
            break;
        at += width;
    }
    return at;
}

BoundedText::BoundedText(char* buffer, std::size_t capacity) : m_buffer(buffer), m_capacity(capacity)
{
    m_buffer[0] = '\0';
}

void BoundedText::Append(std::string_view text)
{
    // One byte is held back for the NUL, so capacity must be at least 1.
    const std::size_t room = m_capacity - 1 - m_length;
    const std::size_t n = WholeCharacterPrefix(text, room);
    if (n == 0)
        return;
    std::memcpy(m_buffer + m_length, text.data(), n);
    m_length += n;
    m_buffer[m_length] = '\0';
}

void BoundedText::AppendFormat(const char* format, ...)
{
    // Nothing formatted here is longer than the largest buffer; what would
    // be is cut by Append at a whole character.
    char formatted[2048];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(formatted, sizeof formatted, format, args);
    va_end(args);
    if (written <= 0)
        return;
    // vsnprintf returns the untruncated length; 2048 or more becomes the 2047 bytes really stored.
    const std::size_t length = static_cast<std::size_t>(written) < sizeof formatted ? written : sizeof formatted - 1;
    Append(std::string_view(formatted, length));
}
