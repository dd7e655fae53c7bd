/*
 * Turns the memo file's bytes into CP932 text and back. Decoding looks at the leading mark, drops
 * it and hands out the encoding together with the text; encoding needs that same value to put the
 * mark back. The marked forms pass through UTF-8 both ways.
 */
#include "shell/disguise/MemoEncoding.h"

#include "platform/os/TextEncoding.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
// The length is given because the literal holds NULs: measured as a C string it would be FF FE
// alone, and no UTF-16 LE file would pass the test in DecodeMemo.
constexpr std::string_view kUtf32LeMark{"\xFF\xFE\x00\x00", 4};

// substr stops at the end of the bytes, so input shorter than the mark simply does not match.
bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

std::string WriteUnits(std::u16string_view units, bool bigEndian)
{
    std::string bytes;
    for (char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        // U+3042 is written as 42 30 little-endian and as 30 42 big-endian.
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

} // namespace

DecodedMemo DecodeMemo(std::string_view bytes)
{
    const bool utf16Le = StartsWith(bytes, kUtf16LeMark) && !StartsWith(bytes, kUtf32LeMark);
    const bool utf16Be = StartsWith(bytes, kUtf16BeMark);
    if ((utf16Le || utf16Be) && bytes.size() > kUtf16LeMark.size()) {
        const std::string utf8 = platform::Utf16ToUtf8(bytes.substr(2), utf16Be).utf8;
        return {platform::Utf8ToCp932(utf8), utf16Be ? MemoEncoding::Utf16Be : MemoEncoding::Utf16Le};
    }
    if (StartsWith(bytes, kUtf8Mark) && bytes.size() > kUtf8Mark.size())
        return {platform::Utf8ToCp932(bytes.substr(kUtf8Mark.size())), MemoEncoding::Utf8};
    return {std::string(bytes), MemoEncoding::Ansi};
}

std::string EncodeMemo(std::string_view text, MemoEncoding encoding)
{
    switch (encoding) {
    case MemoEncoding::Utf8: return std::string(kUtf8Mark) + platform::Cp932ToUtf8(text);
    case MemoEncoding::Utf16Le:
        return std::string(kUtf16LeMark) + WriteUnits(platform::Utf8ToUtf16(platform::Cp932ToUtf8(text)), false);
    case MemoEncoding::Utf16Be:
        return std::string(kUtf16BeMark) + WriteUnits(platform::Utf8ToUtf16(platform::Cp932ToUtf8(text)), true);
    case MemoEncoding::Ansi: break;
    }
    return std::string(text);
}
