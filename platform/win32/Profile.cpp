/*
 * Reads and edits INI-style files, parsing the file afresh on every call that needs it, so nothing
 * is cached between calls. The read functions look up a section and key in the parsed text and
 * copy the result into the caller's buffer; a file that can't be read looks to them like an empty
 * one. The write function splices its change into the original text, which keeps the rest of the
 * file byte for byte, and then writes the whole text back.
 */
#include "platform/win32/Profile.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/Files.h"
#include "platform/os/PathResolver.h"
#include "platform/os/PlatformLog.h"
#include "platform/win32/LastError.h"
#include "platform/win32/ProfileText.h"

namespace {

// A null name returns before failure is touched, so a caller that inspects failure must rule out a
// null name first.
std::optional<ProfileText> ReadProfile(LPCSTR fileName, platform::ReadFailure* failure = nullptr)
{
    if (fileName == nullptr)
        return std::nullopt;
    std::optional<std::string> text =
        platform::ReadWholeFile(platform::ResolveGamePath(fileName), kMaxProfileFileSize, failure);
    if (!text)
        return std::nullopt;
    return ProfileText(std::move(*text));
}

// Answers the bytes copied without the closing zero: "abcdef" into a buffer of 4 gives "abc" and
// 3.
DWORD CopyValue(std::string_view value, LPSTR buffer, DWORD size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    const size_t count = std::min<size_t>(value.size(), size - 1);
    std::memcpy(buffer, value.data(), count);
    buffer[count] = '\0';
    return static_cast<DWORD>(count);
}

// Each item ends in a zero and one more zero closes the list: "ab" and "cd" in a buffer of 10 take
// seven bytes, and the answer is 6, without the last zero. An empty list is a single zero and
// answers 0.
DWORD CopyList(const std::vector<std::string_view>& items, LPSTR buffer, DWORD size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    size_t used = 0;
    for (std::string_view item : items) {
        if (used + item.size() + 1 > size - 1) {
            const size_t room = size - 2 - used;
            std::memcpy(buffer + used, item.data(), room);
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + used, item.data(), item.size());
        used += item.size();
        buffer[used++] = '\0';
    }
    buffer[used] = '\0';
    return static_cast<DWORD>(used);
}

// Trailing blanks of the default are dropped, and null counts as empty. The view points into the
// caller's string.
std::string_view DefaultOf(LPCSTR defaultValue)
{
    std::string_view value = defaultValue != nullptr ? defaultValue : "";
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    return value;
}

// The text with [from, to) replaced.
std::string Splice(const std::string& text, size_t from, size_t to, std::string_view insert)
{
    // Equal from and to make this a pure insertion, and an empty insert makes it a deletion.
    std::string result;
    result.reserve(text.size() + insert.size());
    result.append(text, 0, from);
    result.append(insert);
    result.append(text, to, std::string::npos);
    return result;
}

} // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName)
{
    // Stays alive to the end of the function, because the views collected below refer to its
    // contents.
    const std::optional<ProfileText> profile = ReadProfile(fileName);
    if (section == nullptr) {
        std::vector<std::string_view> names;
        if (profile)
            for (const ProfileText::Section& s : profile->Sections())
                names.push_back(s.name);
        return CopyList(names, buffer, size);
    }
    const ProfileText::Section* found = profile ? profile->FindSection(section) : nullptr;
    if (key == nullptr) {
        std::vector<std::string_view> keys;
        if (found != nullptr)
            for (const ProfileText::Line& line : found->entries)
                keys.push_back(line.key);
        return CopyList(keys, buffer, size);
    }
    const ProfileText::Line* line = found != nullptr ? ProfileText::FindKey(*found, key) : nullptr;
    return CopyValue(line != nullptr ? ProfileText::Unquote(line->value) : DefaultOf(defaultValue), buffer, size);
}

// The default serves only when the section or key isn't found; a key that is found goes to ReadInt
// whatever its value. A negative default comes back as its unsigned equivalent.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    if (section == nullptr || key == nullptr)
        return static_cast<UINT>(defaultValue);
    const std::optional<ProfileText> profile = ReadProfile(fileName);
    const ProfileText::Section* found = profile ? profile->FindSection(section) : nullptr;
    const ProfileText::Line* line = found != nullptr ? ProfileText::FindKey(*found, key) : nullptr;
    if (line == nullptr)
        return static_cast<UINT>(defaultValue);
    return ProfileText::ReadInt(line->value);
}

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName)
{
    std::vector<std::string_view> lines;
    const std::optional<ProfileText> profile = section != nullptr ? ReadProfile(fileName) : std::nullopt;
    const ProfileText::Section* found = profile ? profile->FindSection(section) : nullptr;
    // Whole trimmed lines are listed, key and value together, without the Unquote step of
    // GetPrivateProfileStringA.
    if (found != nullptr)
        for (const ProfileText::Line& line : found->entries)
            lines.push_back(ProfileText::Trim(
                std::string_view(profile->Text()).substr(line.start, line.end - line.start)));
    return CopyList(lines, buffer, size);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    // On Windows three nulls ask for the profile cache to be flushed; with no cache here there is
    // nothing to do.
    if (section == nullptr && key == nullptr && value == nullptr)
        return TRUE;
    if (section == nullptr || fileName == nullptr)
        return FALSE;
    const std::string path = platform::ResolveGamePath(fileName);
    platform::ReadFailure failure;
    std::optional<ProfileText> read = ReadProfile(fileName, &failure);
    // Only a missing file may be treated as empty. After any other failure, going on would replace
    // the existing contents with a file holding just this one entry.
    if (!read && failure != platform::ReadFailure::kMissing) {
        if (failure == platform::ReadFailure::kTooLarge) {
            platform::PlatformLog("WritePrivateProfileStringA: %s is kept unchanged: it is over %zu bytes",
                                  path.c_str(), kMaxProfileFileSize);
            SetLastError(ERROR_FILE_TOO_LARGE);
        } else {
            platform::PlatformLog("WritePrivateProfileStringA: %s is kept unchanged: it cannot be read", path.c_str());
        }
        return FALSE;
    }
    const ProfileText profile = read ? std::move(*read) : ProfileText(std::string());
    const std::string& text = profile.Text();
    const std::vector<ProfileText::Line>& lines = profile.Lines();
    const std::string_view lineBreak = profile.LineBreak();
    const ProfileText::Section* found = profile.FindSection(section);

    std::string updated;
    // A null key removes the section, from its header up to the line at endLine, or to the end of
    // the text when no line follows.
    if (key == nullptr) {
        if (found == nullptr)
            return TRUE;
        const size_t to = found->endLine < lines.size() ? lines[found->endLine].start : text.size();
        updated = Splice(text, lines[found->header].start, to, "");
    } else if (const ProfileText::Line* line = found != nullptr ? ProfileText::FindKey(*found, key) : nullptr) {
        // Removal runs to next, so the line break goes too; replacement stops at end, so the line
        // keeps its own break. The key takes the caller's spelling.
        if (value == nullptr)
            updated = Splice(text, line->start, line->next, "");
        else
            updated = Splice(text, line->start, line->end, std::string(key) + "=" + value);
    } else if (value == nullptr) {
        // Removing a key that isn't there succeeds without writing the file.
        return TRUE;
    } else if (found != nullptr) {
        // The new entry goes right behind the last one, or behind the header of a section without
        // entries, so whatever lies between there and the next section stays after it.
        const ProfileText::Line& last = found->entries.empty() ? lines[found->header] : found->entries.back();
        std::string entry = std::string(key) + "=" + value;
        // The break then goes in front of the entry, and the file still ends without one: "[a]",
        // break, "x=1" becomes "[a]", break, "x=1", break, "y=2".
        if (last.next == last.end) // the last line of a file without a final line break
            updated = Splice(text, last.next, last.next, std::string(lineBreak) + entry);
        else
            updated = Splice(text, last.next, last.next, entry + std::string(lineBreak));
    } else {
        updated = text;
        // Without this break the new header would be joined to the file's last line. An empty file
        // needs none and starts with the header.
        if (!updated.empty() && updated.back() != '\n')
            updated += lineBreak;
        updated += "[" + std::string(section) + "]" + std::string(lineBreak) + key + "=" + value +
                   std::string(lineBreak);
    }
    // The same limit as in ReadProfile, so this function can't write a file that later calls would
    // refuse to read. A text of exactly the limit is still written.
    if (updated.size() > kMaxProfileFileSize) {
        platform::PlatformLog("WritePrivateProfileStringA: %s is kept unchanged: it would grow over %zu bytes",
                              path.c_str(), kMaxProfileFileSize);
        SetLastError(ERROR_FILE_TOO_LARGE);
        return FALSE;
    }
    return platform::WriteFileAtomically(path, updated.data(), updated.size()) ? TRUE : FALSE;
}
