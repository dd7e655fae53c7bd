/*
 * Splits an INI text into lines, sections and entries once, in the constructor; the finders then
 * only walk the stored vectors. A first pass records the offsets of each line, and a second sorts
 * the non-blank lines into headers and entries. Names, keys and values are views into the text the
 * object owns, so they must not outlive it. Lookups are linear and stop at the first match, so an
 * earlier duplicate hides the later ones.
 */
#include "platform/win32/ProfileText.h"

#include "platform/win32/Strings.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool SameName(std::string_view a, std::string_view b)
{
    return CompareCp932NoCase(a.data(), a.size(), b.data(), b.size()) == 0;
}

// The offset of the first `wanted` byte that starts a character, or npos.
size_t FindCharacter(std::string_view text, char wanted)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == wanted)
            return i;
        // A trail byte can equal ']', so a lead byte takes the next byte with it; one at the very
        // end stands alone.
        if (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size())
            ++i;
    }
    return std::string_view::npos;
}

} // namespace

std::string_view ProfileText::Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    // Stepping back by bytes is sound: CP932 trail bytes start at 0x40, above space and tab.
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view ProfileText::Unquote(std::string_view value)
{
    value = Trim(value);
    // The size test keeps a lone quote from counting as both ends of a pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

ProfileText::ProfileText(std::string text) : m_text(std::make_unique<const std::string>(std::move(text)))
{
    const std::string_view all(*m_text);
    for (size_t start = 0; start < all.size();) {
        Line line;
        line.start = start;
        const size_t newline = all.find('\n', start);
        line.next = newline == std::string_view::npos ? all.size() : newline + 1;
        line.end = newline == std::string_view::npos ? all.size() : newline;
        if (line.end > start && all[line.end - 1] == '\r')
            --line.end;
        start = line.next;
        m_lines.push_back(line);
    }
    for (size_t i = 0; i < m_lines.size(); ++i) {
        Line& line = m_lines[i];
        const std::string_view body = Trim(all.substr(line.start, line.end - line.start));
        if (body.empty())
            continue;
        if (body.front() == '[') {
            const std::string_view inside = body.substr(1);
            // Without a closing bracket this is npos, and the name runs to the end of the line.
            const size_t close = FindCharacter(inside, ']');
            if (!m_sections.empty())
                m_sections.back().endLine = i;
            // The section reaches to the end of the text until a later header pulls endLine back:
            // in five lines with headers at 0 and 3, the sections end at 3 and 5.
            m_sections.push_back({Trim(inside.substr(0, close)), i, {}, m_lines.size()});
            continue;
        }
        const size_t equals = FindCharacter(body, '=');
        if (equals == std::string_view::npos) {
            line.key = body;
        } else {
            line.key = Trim(body.substr(0, equals));
            line.value = Trim(body.substr(equals + 1));
            line.hasValue = true;
        }
        // Lines above the first header belong to no section, so no key lookup finds them.
        if (!m_sections.empty())
            m_sections.back().entries.push_back(line);
    }
}

const ProfileText::Section* ProfileText::FindSection(std::string_view name) const
{
    for (const Section& section : m_sections)
        if (SameName(section.name, Trim(name)))
            return &section;
    return nullptr;
}

const ProfileText::Line* ProfileText::FindKey(const Section& section, std::string_view key)
{
    for (const Line& line : section.entries)
        if (SameName(line.key, Trim(key)))
            return &line;
    return nullptr;
}

std::string_view ProfileText::LineBreak() const
{
    // A line's end stops before '\r', so a '\n' exactly there means a bare one.
    if (!m_lines.empty() && m_lines[0].next > m_lines[0].end && (*m_text)[m_lines[0].end] == '\n')
        return "\n";
    return "\r\n";
}

UINT ProfileText::ReadInt(std::string_view stored)
{
    // The order is quotes, sign, then base: "-0x10" in quotes reads as 16 and returns 0u - 16, the
    // bits of -16. "12ab" stops at 'a' and gives 12.
    std::string_view text = Unquote(stored);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    unsigned base = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Unsigned arithmetic wraps as the 32-bit result does; no signed overflow.
    UINT value = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        value = value * base + digit;
    }
    return negative ? 0u - value : value;
}
