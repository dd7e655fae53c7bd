#include "engine/gfx/TextMarkup.h"

#include "platform/win32/Strings.h"

bool TextMarkupReader::Next(TextToken* token)
{
    if (m_next == nullptr)
        return false;
    switch (*m_next) {
    case '\0':
        return false;
    case '\r':
        m_next += m_next[1] == '\n' ? 2 : 1;
        token->kind = TextToken::LineBreak;
        return true;
    case '\n':
        ++m_next;
        token->kind = TextToken::LineBreak;
        return true;
    case '[':
        ++m_next;
        token->kind = TextToken::Color;
        token->color = ReadColor();
        return true;
    case '\\':
        ++m_next;
        return ReadCharacter(token);
    default:
        return ReadCharacter(token);
    }
}

bool TextMarkupReader::ReadCharacter(TextToken* token)
{
    const BYTE lead = static_cast<BYTE>(m_next[0]);
    if (lead == 0)
        return false;
    token->kind = TextToken::Character;
    if (!IsDBCSLeadByte(lead)) {
        token->code = lead;
        token->doubleByte = false;
        ++m_next;
        return true;
    }
    const BYTE trail = static_cast<BYTE>(m_next[1]);
    if (trail == 0) {
        m_next = nullptr; // a lead byte cut off by the end of the text
        return false;
    }
    token->code = (static_cast<DWORD>(lead) << 8) | trail;
    token->doubleByte = true;
    m_next += 2;
    return true;
}

// Reads the code after its "[" up to and with its "]". Digits and letters
// build the value (letters by their lower-case value minus 87, so "a".."f"
// are 10..15); other bytes are skipped.
DWORD TextMarkupReader::ReadColor()
{
    DWORD value = 0;
    while (*m_next != ']') {
        const char c = *m_next;
        if (c == '\0') {
            m_next = nullptr; // unterminated: nothing after it is text
            break;
        }
        ++m_next;
        if (c >= '0' && c <= '9')
            value = value * 16 + static_cast<DWORD>(c - '0');
        else if (c >= 'A' && c <= 'Z')
            value = value * 16 + static_cast<DWORD>(c - 'A' + 'a' - 87);
        else if (c >= 'a' && c <= 'z')
            value = value * 16 + static_cast<DWORD>(c - 87);
    }
    if (m_next != nullptr)
        ++m_next; // the "]"
    if (!m_colorCodes || value == 0)
        return m_defaultColor;
    if (value < 0xFF000000)
        return (value & 0x00FFFFFF) | (m_defaultColor & 0xFF000000);
    return value;
}
