// The tokens of an X file, from its text or binary form alike. Binary lists
// of integers or floats come out as one token per value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win32/Types.h"

namespace xfile {

enum class TokenKind {
    End,
    Error,
    Name,
    String,
    Integer,
    Float,
    Guid,
    OpenBrace,
    CloseBrace,
    OpenBracket,
    CloseBracket,
    Comma,
    Semicolon,
    Dot,
    Template,
    Array,
    Word,
    Dword,
    FloatType,
    DoubleType,
    Char,
    Byte,
    StringType,
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;  // names and strings
    uint32_t integer = 0;
    double number = 0;  // floats, and integers too
    GUID guid{};
};

class Lexer {
public:
    // `data` starts after the 16-byte header.
    Lexer(const uint8_t* data, size_t size, bool binary, bool doubles);

    Token Next();
    // The next token without taking it.
    const Token& Peek();
    size_t Remaining() const { return m_size - m_offset; }

private:
    Token ReadText();
    Token ReadBinary();
    bool Take(size_t count, const uint8_t** bytes);
    bool TakeDword(uint32_t* value);

    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
    bool m_binary;
    bool m_doubles;
    uint32_t m_listLeft = 0;  // values left in a binary list
    bool m_floatList = false;
    bool m_peeked = false;
    Token m_peek;
};

} // namespace xfile
