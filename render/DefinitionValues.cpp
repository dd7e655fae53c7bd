/*
 * Turns the tokens after a key into numbers, words and colours. Required reads go through
 * NextValue and optional ones through OptionalNumber; both leave the token in m_last, which Fail
 * then names in its message.
 */
#include "render/DefinitionValues.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

D3DCOLOR PackOpaqueColor(int red, int green, int blue)
{
    return 0xFF000000u | (static_cast<D3DCOLOR>(red & 0xFF) << 16) | (static_cast<D3DCOLOR>(green & 0xFF) << 8) |
           static_cast<D3DCOLOR>(blue & 0xFF);
}

namespace {

// The integer a number token starts with, as atoi reads it ("1.5" is 1);
// false when it does not fit an int.
bool ReadInt(const char* token, int& out)
{
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would make
    // a good number fail. The int limits matter where long is wider than int.
    errno = 0;
    const long value = std::strtol(token, nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

const char* ValueReader::NextValue()
{
    m_last = m_loader.NextToken();
    // m_last keeps a keyword even though the caller gets null, so Fail can still name it.
    return m_loader.IsKeyword(m_last) ? nullptr : m_last;
}

bool ValueReader::Real(float& out)
{
    const char* token = NextValue();
    if (!m_loader.IsNumberChar(token))
        return false;
    out = static_cast<float>(std::atof(token));
    return true;
}

bool ValueReader::Integer(int& out)
{
    const char* token = NextValue();
    return m_loader.IsNumberStart(token) && ReadInt(token, out);
}

bool ValueReader::Word(const char*& out)
{
    out = NextValue();
    return out != nullptr;
}

bool ValueReader::Color(D3DCOLOR& out)
{
    int red = 0;
    int green = 0;
    int blue = 0;
    if (!Integer(red) || !Integer(green) || !Integer(blue))
        return false;
    // Reached only when all three integers were read; a failed read leaves out as it was.
    out = PackOpaqueColor(red, green, blue);
    return true;
}

ValueReader::Optional ValueReader::OptionalNumber(bool (CTextLoader::*isNumber)(const char*) const)
{
    m_last = m_loader.NextToken();
    if (m_last == nullptr || m_loader.IsKeyword(m_last)) {
        m_loader.UngetToken();
        return Optional::Absent;
    }
    return (m_loader.*isNumber)(m_last) ? Optional::Present : Optional::Wrong;
}

ValueReader::Optional ValueReader::OptionalReal(float& out)
{
    const Optional read = OptionalNumber(&CTextLoader::IsNumberChar);
    if (read == Optional::Present)
        out = static_cast<float>(std::atof(m_last));
    return read;
}

ValueReader::Optional ValueReader::OptionalInteger(int& out)
{
    const Optional read = OptionalNumber(&CTextLoader::IsNumberStart);
    // A number too large for an int becomes Wrong, and out keeps its value.
    if (read == Optional::Present && !ReadInt(m_last, out))
        return Optional::Wrong;
    return read;
}

ValueReader::Optional ValueReader::OptionalLong(long& out)
{
    const Optional read = OptionalNumber(&CTextLoader::IsNumberStart);
    // There is no range error here: strtol saturates at LONG_MIN or LONG_MAX, which the caller's
    // own bounds have to catch.
    if (read == Optional::Present)
        out = std::strtol(m_last, nullptr, 10);
    return read;
}

bool ValueReader::OptionalReals(float* out, int count)
{
    for (int index = 0; index < count; ++index) {
        switch (OptionalReal(out[index])) {
        case Optional::Present:
            break;
        case Optional::Absent:
            // The remaining elements keep what the caller put there: with count 4 and two numbers
            // before a keyword, out[2] and out[3] are unchanged.
            return true;
        case Optional::Wrong:
            return false;
        }
    }
    return true;
}

bool ValueReader::Fail(const char* format)
{
    ReportLoadError(&m_loader, format, m_last != nullptr ? m_last : "null");
    return false;
}
