/*
 * Splits the body of an X file into tokens, one at a time, from either text or binary input. Next
 * and Peek share a one-token buffer, filled by ReadText or ReadBinary as the constructor's flag
 * says; both readers move the same offset through bytes the lexer does not own, so those have to
 * outlive it. Malformed input comes back as an Error token, and the caller has to stop there.
 * Between calls a binary list is remembered by a counter and a flag, so that ReadBinary can give
 * out its values singly.
 */
#include "platform/d3dx9/XFileLexer.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace xfile {

namespace {

// Token numbers of the binary form.
enum : uint16_t {
    kBinName = 1,
    kBinString = 2,
    kBinInteger = 3,
    kBinGuid = 5,
    kBinIntegerList = 6,
    kBinFloatList = 7,
    kBinOpenBrace = 10,
    kBinCloseBrace = 11,
    kBinOpenParen = 12,
    kBinCloseParen = 13,
    kBinOpenBracket = 14,
    kBinCloseBracket = 15,
    kBinOpenAngle = 16,
    kBinCloseAngle = 17,
    kBinDot = 18,
    kBinComma = 19,
    kBinSemicolon = 20,
    kBinTemplate = 31,
    kBinWord = 40,
    kBinDword = 41,
    kBinFloat = 42,
    kBinDouble = 43,
    kBinChar = 44,
    kBinUchar = 45,
    kBinSword = 46,
    kBinSdword = 47,
    kBinVoid = 48,
    kBinLpstr = 49,
    kBinUnicode = 50,
    kBinCstring = 51,
    kBinArray = 52,
};

Token Simple(TokenKind kind)
{
    Token token;
    token.kind = kind;
    return token;
}

// Bytes from 0x80 up count as letters, so names with non-ASCII characters stay whole. The
// parameter is unsigned because the ctype functions are undefined for negative values other than
// EOF.
bool IsNameStart(uint8_t c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
// A name may hold dashes and dots after its first character: `Arm-L.01` is one token, and a Dot
// token only arises where no name or number is under way.
bool IsNameChar(uint8_t c) { return std::isalnum(c) || c == '_' || c == '-' || c == '.' || c >= 0x80; }

int HexValue(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<uint8_t>(std::tolower(c));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" into a GUID.
bool ParseGuidText(const std::string& text, GUID* guid)
{
    // Length and byte count together leave room for just four dashes: 36 characters less 32
    // digits. Their places are not checked, except that a dash inside a pair of digits fails as a
    // bad digit.
    if (text.size() != 36)
        return false;
    uint8_t bytes[16];
    int count = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '-') {
            ++i;
            continue;
        }
        const int high = HexValue(static_cast<uint8_t>(text[i]));
        const int low = i + 1 < text.size() ? HexValue(static_cast<uint8_t>(text[i + 1])) : -1;
        // Testing the count before the write keeps a text with too few dashes from running past
        // the 16 bytes.
        if (high < 0 || low < 0 || count == 16)
            return false;
        bytes[count++] = static_cast<uint8_t>(high * 16 + low);
        i += 2;
    }
    if (count != 16)
        return false;
    // The text gives the first three fields with their highest byte first, so 01020304 becomes
    // Data1 = 0x01020304; the last eight bytes are copied in the order written.
    guid->Data1 = (DWORD{bytes[0]} << 24) | (DWORD{bytes[1]} << 16) | (DWORD{bytes[2]} << 8) | bytes[3];
    guid->Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
    guid->Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
    std::memcpy(guid->Data4, bytes + 8, 8);
    return true;
}

// An exact, case-sensitive match; any other word is a Name. Signed and unsigned types share a
// kind, so SWORD and WORD differ afterwards only in the token's text.
TokenKind KeywordKind(const std::string& word)
{
    static const struct {
        const char* word;
        TokenKind kind;
    } kKeywords[] = {
        {"template", TokenKind::Template}, {"array", TokenKind::Array},    {"WORD", TokenKind::Word},
        {"DWORD", TokenKind::Dword},       {"SWORD", TokenKind::Word},     {"SDWORD", TokenKind::Dword},
        {"FLOAT", TokenKind::FloatType},   {"DOUBLE", TokenKind::DoubleType}, {"CHAR", TokenKind::Char},
        {"UCHAR", TokenKind::Byte},        {"BYTE", TokenKind::Byte},      {"STRING", TokenKind::StringType},
        {"LPSTR", TokenKind::StringType},  {"CSTRING", TokenKind::StringType},
    };
    for (const auto& keyword : kKeywords) {
        if (word == keyword.word)
            return keyword.kind;
    }
    return TokenKind::Name;
}

} // namespace

Lexer::Lexer(const uint8_t* data, size_t size, bool binary, bool doubles)
    : m_data(data), m_size(size), m_binary(binary), m_doubles(doubles)
{
}

// Reads at most one token ahead. The reference points into the lexer, and its content is gone once
// Next has moved it out.
const Token& Lexer::Peek()
{
    if (!m_peeked) {
        m_peek = m_binary ? ReadBinary() : ReadText();
        m_peeked = true;
    }
    return m_peek;
}

Token Lexer::Next()
{
    // Fills the buffer if nothing was peeked, so both paths end in the same move.
    Peek();
    m_peeked = false;
    return std::move(m_peek);
}

bool Lexer::Take(size_t count, const uint8_t** bytes)
{
    // The offset never exceeds the size, so the subtraction cannot wrap; the sum `m_offset +
    // count` could, for a huge count from the file.
    if (count > m_size - m_offset)
        return false;
    *bytes = m_data + m_offset;
    m_offset += count;
    return true;
}

bool Lexer::TakeDword(uint32_t* value)
{
    const uint8_t* bytes;
    if (!Take(4, &bytes))
        return false;
    std::memcpy(value, bytes, 4);
    return true;
}

Token Lexer::ReadText()
{
    // White space and comments may alternate, so the loop goes round until it meets something else
    // or the data end.
    for (;;) {
        while (m_offset < m_size && std::isspace(m_data[m_offset]))
            ++m_offset;
        if (m_offset == m_size)
            return Simple(TokenKind::End);
        const uint8_t c = m_data[m_offset];
        const bool slashes = c == '/' && m_offset + 1 < m_size && m_data[m_offset + 1] == '/';
        if (c != '#' && !slashes)
            break;
        while (m_offset < m_size && m_data[m_offset] != '\n')
            ++m_offset;
    }
    const uint8_t c = m_data[m_offset];
    switch (c) {
    case '{': ++m_offset; return Simple(TokenKind::OpenBrace);
    case '}': ++m_offset; return Simple(TokenKind::CloseBrace);
    case '[': ++m_offset; return Simple(TokenKind::OpenBracket);
    case ']': ++m_offset; return Simple(TokenKind::CloseBracket);
    case ',': ++m_offset; return Simple(TokenKind::Comma);
    case ';': ++m_offset; return Simple(TokenKind::Semicolon);
    case '.': ++m_offset; return Simple(TokenKind::Dot);
    default: break;
    }
    // Strings have no escapes: everything up to the next quote belongs to the text, line breaks
    // and backslashes too.
    if (c == '"') {
        const size_t start = ++m_offset;
        while (m_offset < m_size && m_data[m_offset] != '"')
            ++m_offset;
        if (m_offset == m_size)
            return Simple(TokenKind::Error);
        Token token = Simple(TokenKind::String);
        token.text.assign(reinterpret_cast<const char*>(m_data + start), m_offset - start);
        ++m_offset;
        return token;
    }
    if (c == '<') {
        const size_t start = ++m_offset;
        while (m_offset < m_size && m_data[m_offset] != '>')
            ++m_offset;
        if (m_offset == m_size)
            return Simple(TokenKind::Error);
        Token token = Simple(TokenKind::Guid);
        std::string text(reinterpret_cast<const char*>(m_data + start), m_offset - start);
        ++m_offset;
        return ParseGuidText(text, &token.guid) ? token : Simple(TokenKind::Error);
    }
    if (std::isdigit(c) || c == '-' || c == '+') {
        size_t end = m_offset + 1;
        bool isFloat = false;
        // A sign goes on with the number only straight after an exponent letter: `2.5e-3` is one
        // token, while `1-2` gives 1 and then -2.
        while (end < m_size && (std::isdigit(m_data[end]) || m_data[end] == '.' || m_data[end] == 'e' ||
                                m_data[end] == 'E' || ((m_data[end] == '-' || m_data[end] == '+') &&
                                                       (m_data[end - 1] == 'e' || m_data[end - 1] == 'E')))) {
            isFloat = isFloat || !std::isdigit(m_data[end]);
            ++end;
        }
        std::string text(reinterpret_cast<const char*>(m_data + m_offset), end - m_offset);
        m_offset = end;
        char* stop = nullptr;
        Token token;
        token.number = std::strtod(text.c_str(), &stop);
        // strtod has to use up the whole text, which turns away `1.2.3`, `1e` and a lone sign.
        if (stop != text.c_str() + text.size())
            return Simple(TokenKind::Error);
        token.kind = isFloat ? TokenKind::Float : TokenKind::Integer;
        if (token.kind == TokenKind::Integer) {
            // Signed members (SDWORD) are written with a sign.
            if (token.number > 4294967295.0 || token.number < -2147483648.0)
                return Simple(TokenKind::Error);
            // A negative double is taken through int32_t, because converting it straight to an
            // unsigned type is undefined; -1 ends up as 4294967295 while `number` keeps -1.
            token.integer = token.number < 0 ? static_cast<uint32_t>(static_cast<int32_t>(token.number))
                                             : static_cast<uint32_t>(token.number);
        }
        return token;
    }
    // The offset stays where it is, so asking again gives the same Error.
    if (!IsNameStart(c))
        return Simple(TokenKind::Error);
    const size_t start = m_offset;
    while (m_offset < m_size && IsNameChar(m_data[m_offset]))
        ++m_offset;
    Token token;
    token.text.assign(reinterpret_cast<const char*>(m_data + start), m_offset - start);
    token.kind = KeywordKind(token.text);
    return token;
}

Token Lexer::ReadBinary()
{
    // List values have no token number of their own, so an open list has to be served before the
    // next two bytes are read as a code.
    if (m_listLeft > 0) {
        --m_listLeft;
        Token token;
        const uint8_t* bytes;
        if (!m_floatList) {
            if (!TakeDword(&token.integer))
                return Simple(TokenKind::Error);
            token.kind = TokenKind::Integer;
            token.number = token.integer;
        } else if (m_doubles) {
            double value;
            // The list's length was checked for four-byte values only, so a list of doubles can
            // still run out here.
            if (!Take(8, &bytes))
                return Simple(TokenKind::Error);
            std::memcpy(&value, bytes, 8);
            token.kind = TokenKind::Float;
            token.number = value;
        } else {
            float value;
            if (!Take(4, &bytes))
                return Simple(TokenKind::Error);
            std::memcpy(&value, bytes, 4);
            token.kind = TokenKind::Float;
            token.number = value;
        }
        return token;
    }
    const uint8_t* bytes;
    // Data that stop between tokens are the normal end; a single byte left over is an Error.
    if (m_offset == m_size)
        return Simple(TokenKind::End);
    if (!Take(2, &bytes))
        return Simple(TokenKind::Error);
    const uint16_t code = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    Token token;
    switch (code) {
    case kBinName:
    case kBinString: {
        uint32_t count;
        if (!TakeDword(&count) || !Take(count, &bytes))
            return Simple(TokenKind::Error);
        token.kind = code == kBinName ? TokenKind::Name : TokenKind::String;
        // Copied before the separator is taken, as that call moves `bytes` on.
        token.text.assign(reinterpret_cast<const char*>(bytes), count);
        // A string carries the separator that ends it.
        if (code == kBinString && !Take(2, &bytes))
            return Simple(TokenKind::Error);
        return token;
    }
    case kBinInteger:
        if (!TakeDword(&token.integer))
            return Simple(TokenKind::Error);
        token.kind = TokenKind::Integer;
        token.number = token.integer;
        return token;
    case kBinGuid:
        if (!Take(16, &bytes))
            return Simple(TokenKind::Error);
        // Here the fields are stored as they lie in memory, unlike the digits of the text form, so
        // each is copied without turning its bytes round.
        std::memcpy(&token.guid.Data1, bytes, 4);
        std::memcpy(&token.guid.Data2, bytes + 4, 2);
        std::memcpy(&token.guid.Data3, bytes + 6, 2);
        std::memcpy(token.guid.Data4, bytes + 8, 8);
        token.kind = TokenKind::Guid;
        return token;
    case kBinIntegerList:
    case kBinFloatList:
        if (!TakeDword(&m_listLeft))
            return Simple(TokenKind::Error);
        m_floatList = code == kBinFloatList;
        // Each value takes at least four bytes: a longer list is damaged.
        if (m_listLeft > Remaining() / 4)
            return Simple(TokenKind::Error);
        // An empty list is no value at all: go on with the next token.
        return ReadBinary();
    case kBinOpenBrace: return Simple(TokenKind::OpenBrace);
    case kBinCloseBrace: return Simple(TokenKind::CloseBrace);
    case kBinOpenBracket: return Simple(TokenKind::OpenBracket);
    case kBinCloseBracket: return Simple(TokenKind::CloseBracket);
    case kBinDot: return Simple(TokenKind::Dot);
    case kBinComma: return Simple(TokenKind::Comma);
    case kBinSemicolon: return Simple(TokenKind::Semicolon);
    case kBinTemplate: return Simple(TokenKind::Template);
    case kBinArray: return Simple(TokenKind::Array);
    case kBinWord:
    case kBinSword: return Simple(TokenKind::Word);
    case kBinDword:
    case kBinSdword: return Simple(TokenKind::Dword);
    case kBinFloat: return Simple(TokenKind::FloatType);
    case kBinDouble: return Simple(TokenKind::DoubleType);
    case kBinChar: return Simple(TokenKind::Char);
    case kBinUchar: return Simple(TokenKind::Byte);
    case kBinLpstr:
    case kBinCstring: return Simple(TokenKind::StringType);
    default:
        // Parentheses, angle brackets, VOID and UNICODE have no place in the
        // templates read here.
        return Simple(TokenKind::Error);
    }
}

} // namespace xfile
