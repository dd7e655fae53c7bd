/*
 * Converts CP932 text to UTF-16 by way of UTF-8 and code points, and reports the length needed or
 * written.
 */
#include "platform/win32/WideStrings.h"

#include <cstring>
#include <string>

#include "platform/os/TextEncoding.h"

namespace {

std::u16string CodePointsToUtf16(const std::u32string& codePoints)
{
    std::u16string wide;
    for (char32_t c : codePoints) {
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper bits give 0xD83D and lower ten bits 0xDE00.
            c -= 0x10000;
            wide += static_cast<char16_t>(0xD800 + (c >> 10));
            wide += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            wide += static_cast<char16_t>(c);
        }
    }
    return wide;
}

} // namespace

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int bytes, LPWSTR wide, int wideCount)
{
    if (codePage != CP_ACP || text == nullptr || wideCount < 0)
        return 0;
    // A negative count includes the NUL in the result; with an explicit count, output is
    // terminated only if the input bytes held a NUL.
    const size_t length = bytes < 0 ? std::strlen(text) + 1 : static_cast<size_t>(bytes);
    const std::u16string converted = CodePointsToUtf16(platform::Utf8ToCodePoints(platform::Cp932ToUtf8(std::string_view(text, length))));
    const int needed = static_cast<int>(converted.size());
    if (wideCount == 0)
        return needed;
    if (wide == nullptr || needed > wideCount)
        return 0;
    converted.copy(wide, converted.size());
    return needed;
}
