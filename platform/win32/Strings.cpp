#include "platform/win32/Strings.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool IsLead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

unsigned char FoldToLower(unsigned char byte) { return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte; }
unsigned char FoldToUpper(unsigned char byte) { return byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte; }

size_t CharacterLength(std::string_view text, size_t at)
{
    return IsLead(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

bool SameCharacter(std::string_view a, size_t aAt, size_t aLength, std::string_view b, size_t bAt, size_t bLength)
{
    if (aLength != bLength)
        return false;
    if (aLength == 1)
        return FoldToLower(static_cast<unsigned char>(a[aAt])) == FoldToLower(static_cast<unsigned char>(b[bAt]));
    return a[aAt] == b[bAt] && a[aAt + 1] == b[bAt + 1];
}

int Sign(int value) { return (value > 0) - (value < 0); }

// Null sorts first; answers 2 when both strings are present.
int CompareNulls(LPCSTR a, LPCSTR b)
{
    if (a != nullptr && b != nullptr)
        return 2;
    return (a != nullptr) - (b != nullptr);
}

bool IsSingleCharacterArgument(LPCSTR text) { return (reinterpret_cast<uintptr_t>(text) >> 16) == 0; }

LPSTR ChangeCase(LPSTR text, unsigned char (*fold)(unsigned char))
{
    if (IsSingleCharacterArgument(text)) {
        auto character = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(text));
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(fold(character)));
    }
    for (char* p = text; *p != '\0'; p = CharNextA(p))
        if (!IsLead(static_cast<unsigned char>(*p)))
            *p = static_cast<char>(fold(static_cast<unsigned char>(*p)));
    return text;
}

} // namespace

BOOL IsDBCSLeadByte(BYTE byte) { return IsLead(byte) ? TRUE : FALSE; }

LPSTR CharNextA(LPCSTR text)
{
    if (text == nullptr || *text == '\0')
        return const_cast<LPSTR>(text);
    if (IsLead(static_cast<unsigned char>(text[0])) && text[1] != '\0')
        return const_cast<LPSTR>(text + 2);
    return const_cast<LPSTR>(text + 1);
}

LPSTR CharPrevA(LPCSTR start, LPCSTR current)
{
    if (start == nullptr || current == nullptr || current <= start)
        return const_cast<LPSTR>(start);
    // Character boundaries are only known from the start of the text.
    LPCSTR character = start;
    for (;;) {
        LPCSTR next = character + (IsLead(static_cast<unsigned char>(*character)) && character + 1 < current ? 2 : 1);
        if (next >= current)
            return const_cast<LPSTR>(character);
        character = next;
    }
}

int lstrlenA(LPCSTR text) { return text == nullptr ? 0 : static_cast<int>(std::strlen(text)); }

int lstrcmpA(LPCSTR a, LPCSTR b)
{
    if (int nulls = CompareNulls(a, b); nulls != 2)
        return nulls;
    // Byte order is character order: a lead byte never equals a single-byte character.
    return Sign(std::strcmp(a, b));
}

int lstrcmpiA(LPCSTR a, LPCSTR b)
{
    if (int nulls = CompareNulls(a, b); nulls != 2)
        return nulls;
    return Sign(CompareCp932NoCase(a, std::strlen(a), b, std::strlen(b)));
}

LPSTR lstrcpynA(LPSTR destination, LPCSTR source, int maxLength)
{
    if (destination == nullptr || source == nullptr || maxLength <= 0)
        return nullptr;
    size_t room = static_cast<size_t>(maxLength) - 1;
    size_t length = 0;
    for (LPCSTR p = source; *p != '\0';) {
        LPCSTR next = CharNextA(p);
        size_t size = static_cast<size_t>(next - p);
        if (length + size > room)
            break;
        length += size;
        p = next;
    }
    std::memmove(destination, source, length);
    destination[length] = '\0';
    return destination;
}

LPSTR CharUpperA(LPSTR text) { return ChangeCase(text, FoldToUpper); }
LPSTR CharLowerA(LPSTR text) { return ChangeCase(text, FoldToLower); }

int CompareCp932NoCase(const char* a, size_t aLength, const char* b, size_t bLength)
{
    // While the bytes agree both texts split into the same characters, so
    // one flag tells whether the byte at i is the trail of a double-byte
    // character, which is compared as it is: its 0x41-0x5A and 0x61-0x7A are
    // not letters. Equal single-byte characters need no folding and leave
    // no trail pending, so a shared plain prefix (names of one folder mostly
    // have one) is skipped in a quick first pass.
    const size_t length = aLength < bLength ? aLength : bLength;
    size_t i = 0;
    // Eight bytes at a time up to the first that differs or is not plain,
    // then byte by byte through the rest of the prefix.
    constexpr uint64_t kHigh = 0x8080808080808080;
    for (; i + 8 <= length; i += 8) {
        uint64_t x = 0;
        uint64_t y = 0;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (const uint64_t stop = (x ^ y) | (x & kHigh); stop != 0) {
            i += (std::endian::native == std::endian::little ? std::countr_zero(stop) : std::countl_zero(stop)) / 8;
            break;
        }
    }
    while (i < length && a[i] == b[i] && static_cast<unsigned char>(a[i]) < 0x80)
        ++i;
    bool trail = false;
    for (; i < length; ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (!trail) {
            x = FoldToLower(x);
            y = FoldToLower(y);
        }
        if (x != y)
            return x < y ? -1 : 1;
        trail = !trail && IsLead(x);
    }
    return (aLength > bLength) - (aLength < bLength);
}

bool MatchWildcard(std::string_view pattern, std::string_view name, WildcardUnit unit)
{
    const bool bytes = unit == WildcardUnit::Byte;
    std::vector<bool> trail(bytes ? name.size() : 0);
    for (size_t i = 0; i + 1 < trail.size(); ++i)
        if (!trail[i] && IsLead(static_cast<unsigned char>(name[i])))
            trail[i + 1] = true;
    auto unitLength = [&](std::string_view text, size_t at) { return bytes ? 1 : CharacterLength(text, at); };
    // Greedy with one back-track point: the last '*' seen takes one more
    // unit of the name whenever the rest fails to match. Linear in
    // practice, never exponential like a recursive matcher. '*' and '?' lie
    // below every trail byte, so in a pattern they are always wildcards.
    size_t p = 0;
    size_t n = 0;
    size_t starPattern = std::string_view::npos;
    size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = ++p;
            starName = n;
            continue;
        }
        const size_t nameLength = unitLength(name, n);
        if (p < pattern.size()) {
            const size_t patternLength = unitLength(pattern, p);
            const bool same = bytes && trail[n] ? pattern[p] == name[n]
                                                : SameCharacter(pattern, p, patternLength, name, n, nameLength);
            if (pattern[p] == '?' || same) {
                p += patternLength;
                n += nameLength;
                continue;
            }
        }
        if (starPattern == std::string_view::npos)
            return false;
        starName += unitLength(name, starName);
        n = starName;
        p = starPattern;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
