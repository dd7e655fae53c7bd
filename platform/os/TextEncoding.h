// Conversion between the game's CP932 (Shift-JIS) text and UTF-8, used only
// at the edges: file names on disk, the log file, the registry file, Qt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Bytes that are not valid CP932 come out as U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);

// Characters with no CP932 form come out as '?'.
std::string Utf8ToCp932(std::string_view utf8);

// UTF-16 text without its byte-order mark; nothing when the bytes are not
// valid UTF-16 (an odd count or a lone surrogate).
std::optional<std::string> Utf16ToUtf8(std::string_view utf16, bool bigEndian);

// Decodes valid UTF-8 (as Cp932ToUtf8 makes it) to code points; a sequence
// cut short at the end is dropped.
std::u32string Utf8ToCodePoints(std::string_view utf8);

// True when the bytes are valid CP932 that survives a round trip through UTF-8.
bool IsRoundTripCp932(std::string_view cp932);

} // namespace platform
