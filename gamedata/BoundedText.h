// Texts built into fixed buffers. The game's texts are CP932: a text that
// does not fit is cut before the first character that does not fit whole,
// never between the two bytes of a double-byte character.
#pragma once

#include <cstddef>
#include <string_view>

// The longest prefix of text, at most limit bytes, that ends on a whole
// character (a lead byte without its trail byte counts as not whole).
std::size_t WholeCharacterPrefix(std::string_view text, std::size_t limit);

class BoundedText {
public:
    // Starts the buffer empty; capacity counts the terminating NUL.
    BoundedText(char* buffer, std::size_t capacity);

    void Append(std::string_view text);
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const char* c_str() const { return m_buffer; }
    std::string_view view() const { return {m_buffer, m_length}; }

private:
    char* m_buffer;
    std::size_t m_capacity;
    std::size_t m_length = 0;
};
