/*
 * Walks Lua source once with a small state machine that tells code, quoted strings, comments and
 * long brackets apart, and writes it out as CP932. ASCII bytes are copied unchanged and drive the
 * state. Each run of bytes with the high bit set goes to ConvertRun along with the current state,
 * which decides the fate of a double-byte character ending in a backslash. The first failure ends
 * the walk, and the output then holds only what was converted so far.
 */
#include "tools/scriptconv/LuaCp932.h"

#include <algorithm>

#include "platform/os/TextEncoding.h"

namespace {

enum class Place { kCode, kQuoted, kLineComment, kLongString, kLongComment };

// 0xA1 to 0xDF are left out because in CP932 they are single-byte half-width katakana with no
// second byte.
bool IsLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// The level of a long bracket "[==[" opening at `at`, or -1.
int LongBracketLevel(std::string_view text, size_t at)
{
    if (at >= text.size() || text[at] != '[')
        return -1;
    size_t i = at + 1;
    while (i < text.size() && text[i] == '=')
        ++i;
    // For "[==[" at 0, i stops at 3 and the level is 3 - 0 - 1 = 2; "[[" gives 0, and "[=x" gives
    // -1.
    return i < text.size() && text[i] == '[' ? static_cast<int>(i - at - 1) : -1;
}

bool ClosesLongBracket(std::string_view text, size_t at, int level)
{
    if (text[at] != ']' || at + level + 1 >= text.size())
        return false;
    for (int i = 1; i <= level; ++i) {
        if (text[at + i] != '=')
            return false;
    }
    return text[at + level + 1] == ']';
}

// The run of non-ASCII bytes from `at` as CP932; in a quoted string each
// backslash that ends a double-byte character is doubled.
bool ConvertRun(std::string_view run, Place place, std::string* out, std::string* error)
{
    const std::string converted = platform::Utf8ToCp932(run);
    // The way back must give the same bytes, which exposes a character that was replaced on the
    // way out.
    if (platform::Cp932ToUtf8(converted) != run) {
        *error = "a character with no CP932 form";
        return false;
    }
    for (size_t i = 0; i < converted.size(); ++i) {
        const auto byte = static_cast<unsigned char>(converted[i]);
        out->push_back(static_cast<char>(byte));
        if (!IsLeadByte(byte) || i + 1 >= converted.size())
            continue;
        // The second byte is consumed with its lead, so one that lies in the lead range itself is
        // not mistaken for a new character.
        const char trail = converted[++i];
        out->push_back(trail);
        if (trail != '\\')
            continue;
        // 表 is 95 5C, so a quoted string gets 95 5C 5C. In comments the pair stays as it is.
        if (place == Place::kQuoted) {
            out->push_back('\\');
        } else if (place == Place::kLongString) {
            *error = "a character ending in a backslash inside a long string; write it in a quoted string";
            return false;
        }
    }
    return true;
}

} // namespace

bool LuaSourceToCp932(std::string_view text, std::string* cp932, std::string* error)
{
    cp932->clear();
    cp932->reserve(text.size());
    Place place = Place::kCode;
    char quote = 0;
    int level = 0;
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if ((static_cast<unsigned char>(c) & 0x80) != 0) {
            size_t end = i;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0x80) != 0)
                ++end;
            if (!ConvertRun(text.substr(i, end - i), place, cp932, error)) {
                *error = "line " + std::to_string(line) + ": " + *error;
                return false;
            }
            i = end;
            continue;
        }
        size_t take = 1;
        switch (place) {
        case Place::kCode:
            if (c == '"' || c == '\'') {
                place = Place::kQuoted;
                quote = c;
            } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
                // "--[==[" has level 2 and takes 2 + 4 = 6 bytes, the dashes included.
                level = LongBracketLevel(text, i + 2);
                place = level >= 0 ? Place::kLongComment : Place::kLineComment;
                take = level >= 0 ? static_cast<size_t>(level) + 4 : 2;
            } else if ((level = LongBracketLevel(text, i)) >= 0) {
                place = Place::kLongString;
                take = static_cast<size_t>(level) + 2;
            }
            break;
        case Place::kQuoted:
            // Taking the pair keeps \" or an escaped line break from ending the string. Before a
            // non-ASCII character the backslash goes alone, so that ConvertRun still sees the
            // whole run.
            if (c == '\\' && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0x80) == 0)
                take = 2; // the escape and its character
            else if (c == quote || c == '\n')
                place = Place::kCode;
            break;
        case Place::kLineComment:
            if (c == '\n')
                place = Place::kCode;
            break;
        case Place::kLongString:
        case Place::kLongComment:
            if (ClosesLongBracket(text, i, level)) {
                place = Place::kCode;
                take = static_cast<size_t>(level) + 2;
            }
            break;
        }
        take = std::min(take, text.size() - i);
        // Every byte taken is checked, since an escaped line break is the second byte of its pair.
        for (size_t k = 0; k < take; ++k)
            line += text[i + k] == '\n' ? 1 : 0;
        cp932->append(text.substr(i, take));
        i += take;
    }
    return true;
}
