/*
 * Turns the bytes of a script file into name and comment pairs in one forward pass. FindListStart
 * finds the start token and gives the position of the line after it; ParseVariableList then goes
 * line by line until the name "end" or the end of the text. Both work on views of the caller's
 * buffer, and the text is copied only into the finished entries, which may therefore outlive it.
 */
#include "script/VariableList.h"

#include <string_view>

namespace {

// Compared byte for byte, so the file must use the encoding this literal has in the program. A
// space is no separator here: a token with a space before or after it does not match.
constexpr std::string_view kStartToken = "グローバル変数インデックス";

bool IsSeparator(char c) { return c == '\r' || c == '\n' || c == '\t'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentifierChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9'); }

// The position just past the line holding the start token, or npos.
size_t FindListStart(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSeparator(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !IsSeparator(text[i]))
            ++i;
        if (text.substr(start, i - start) == kStartToken) {
            const size_t end = text.find_first_of("\r\n", i);
            return end == std::string_view::npos ? text.size() : end + 1;
        }
    }
    return std::string_view::npos;
}

} // namespace

std::vector<VariableListEntry> ParseVariableList(const char* bytes, size_t size)
{
    std::vector<VariableListEntry> entries;
    if (bytes == nullptr)
        return entries;
    const std::string_view text(bytes, size);
    size_t pos = FindListStart(text);
    // Without a start token pos is npos, the largest size_t, and the loop does not run. After an
    // unterminated last line pos is size + 1, which ends it too.
    while (pos < text.size()) {
        // CR, LF and CR LF all end a line (CR LF leaves an empty one).
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '/' || !IsLetter(line[first]))
            continue;
        size_t nameEnd = first;
        while (nameEnd < line.size() && IsIdentifierChar(line[nameEnd]))
            ++nameEnd;
        const std::string_view name = line.substr(first, nameEnd - first);
        // The whole identifier is compared, so a variable called "ending" does not stop the list.
        if (name == "end")
            break;
        std::string_view comment;
        if (const size_t slash = line.find('/', nameEnd); slash != std::string_view::npos) {
            // Skips the whole run of slashes and blanks: "flag = 3 // seen" gives the name "flag"
            // and the comment "seen".
            const size_t start = line.find_first_not_of("/ \t", slash);
            comment = start == std::string_view::npos ? std::string_view{} : line.substr(start);
        }
        entries.push_back({std::string(name), std::string(comment)});
    }
    return entries;
}
