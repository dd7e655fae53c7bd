#include "platform/win32/WideStrings.h"

#include <cstring>
#include <string>

#include "platform/os/TextEncoding.h"

namespace {

// UTF-8 (as Cp932ToUtf8 makes it: valid) to UTF-16.
std::u16string Utf8ToUtf16(const std::string& utf8)
{
    std::u16string wide;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        if (c >= 0x10000) {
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
    const size_t length = bytes < 0 ? std::strlen(text) + 1 : static_cast<size_t>(bytes);
    const std::u16string converted = Utf8ToUtf16(platform::Cp932ToUtf8(std::string_view(text, length)));
    const int needed = static_cast<int>(converted.size());
    if (wideCount == 0)
        return needed;
    if (wide == nullptr || needed > wideCount)
        return 0;
    converted.copy(wide, converted.size());
    return needed;
}
