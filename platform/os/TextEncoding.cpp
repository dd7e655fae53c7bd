/*
 * Converts text between CP932, UTF-8 and UTF-16. The CP932 directions go through two shared iconv
 * converters, each behind its own lock, while the Unicode ones are plain arithmetic on code
 * points. Cp932ToUtf8 and Utf8ToCp932 report no loss: they put a replacement where something does
 * not convert, and IsRoundTripCp932 tells beforehand whether CP932 bytes would survive the trip.
 * Utf16ToUtf8 reports damage through its intact flag.
 */
#include "platform/os/TextEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace platform {
namespace {

// One converter per direction, shared under a lock: iconv descriptors keep
// state and are not thread-safe.
class Converter {
public:
    Converter(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_handle != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the input, replacing each unconvertible sequence with
    // `replacement` and skipping `skip` input bytes for it. Returns false when
    // anything had to be replaced.
    bool Convert(std::string_view in, std::string& out, std::string_view replacement)
    {
        std::lock_guard lock(m_mutex);
        out.clear();
        // Without a converter the bytes pass through unchanged and count as inexact, so
        // IsRoundTripCp932 then refuses every text.
        if (m_handle == reinterpret_cast<iconv_t>(-1)) {
            out.assign(in);
            return false;
        }
        // Puts the shared descriptor back in its initial state, whatever an earlier call left in
        // it.
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        bool exact = true;
        char buffer[1024];
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        while (srcLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            size_t rc = iconv(m_handle, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, dst - buffer);
            if (rc != static_cast<size_t>(-1))
                continue;
            // A full buffer is no error: its contents are already in out and src has moved on, so
            // the next turn continues from there.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (truncated sequence): replace one byte and go on.
            exact = false;
            out.append(replacement);
            ++src;
            --srcLeft;
            iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        }
        return exact;
    }

private:
    iconv_t m_handle;
    std::mutex m_mutex;
};

Converter& ToUtf8()
{
    // Built on first use; the language runs this initialisation once even when several threads
    // arrive together.
    static Converter converter("UTF-8", "CP932");
    return converter;
}

Converter& ToCp932()
{
    static Converter converter("CP932", "UTF-8");
    return converter;
}

} // namespace

std::string Cp932ToUtf8(std::string_view cp932)
{
    std::string out;
    ToUtf8().Convert(cp932, out, "\xEF\xBF\xBD");
    return out;
}

std::string Utf8ToCp932(std::string_view utf8)
{
    std::string out;
    ToCp932().Convert(utf8, out, "?");
    return out;
}

bool IsRoundTripCp932(std::string_view cp932)
{
    std::string utf8;
    if (!ToUtf8().Convert(cp932, utf8, "\xEF\xBF\xBD"))
        return false;
    std::string back;
    // Some characters have more than one CP932 code and only one of them comes back, so a
    // conversion without errors is not enough and the bytes are compared.
    return ToCp932().Convert(utf8, back, "?") && back == cp932;
}

std::u32string Utf8ToCodePoints(std::string_view utf8)
{
    std::u32string codePoints;
    codePoints.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // Expects well-formed UTF-8: the length comes from the lead byte alone, and continuation
        // bytes are not checked. A sequence cut off at the end is dropped.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + length > utf8.size())
            break;
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for two, three or four bytes.
        // E3 81 82 starts as 3, becomes 0xC1 and ends as 0x3042.
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        codePoints += c;
        i += length;
    }
    return codePoints;
}

namespace {

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

} // namespace

Utf16Text Utf16ToUtf8(std::string_view utf16, bool bigEndian)
{
    const auto unitAt = [&](size_t i) {
        const auto first = static_cast<unsigned char>(utf16[2 * i]);
        const auto second = static_cast<unsigned char>(utf16[2 * i + 1]);
        return static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    };
    // An odd number of bytes marks the text as damaged, and the last byte is left out.
    Utf16Text text{{}, utf16.size() % 2 == 0};
    text.utf8.reserve(utf16.size());
    const size_t count = utf16.size() / 2;
    for (size_t i = 0; i < count; ++i) {
        const char16_t unit = unitAt(i);
        if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(unitAt(i + 1))) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(text.utf8, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(text.utf8, 0xFFFD);
            text.intact = false;
        } else {
            AppendUtf8(text.utf8, unit);
        }
    }
    return text;
}

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    for (char32_t c : Utf8ToCodePoints(utf8)) {
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            // For 0x1F600 the offset is 0xF600: its upper bits, 0x3D, give D83D, and its lower
            // ten, 0x200, give DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

} // namespace platform
