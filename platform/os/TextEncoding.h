// Conversion between the game's CP932 (Shift-JIS) text and UTF-8, used only
// at the edges: file names on disk, the log file, the registry file, Qt.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Bytes that are not valid CP932 come out as U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);

// Characters with no CP932 form come out as '?'.
std::string Utf8ToCp932(std::string_view utf8);

// UTF-16 bytes without their byte-order mark as UTF-8: a lone surrogate
// comes out as U+FFFD and a last odd byte is dropped. Intact when there was
// neither.
struct Utf16Text {
    std::string utf8;
    bool intact;
};
Utf16Text Utf16ToUtf8(std::string_view utf16, bool bigEndian);

// Decodes valid UTF-8 (as Cp932ToUtf8 makes it) to code points; a sequence
// cut short at the end is dropped.
std::u32string Utf8ToCodePoints(std::string_view utf8);

// Valid UTF-8 to UTF-16.
std::u16string Utf8ToUtf16(std::string_view utf8);

// True when the bytes are valid CP932 that survives a round trip through UTF-8.
bool IsRoundTripCp932(std::string_view cp932);

} // namespace platform
