/*
 * Escapes and unescapes text byte by byte for URLs, and writes binary data as Base64 that can
 * stand in a query. UrlUnescape reverses UrlEscape, since a literal "%" is itself escaped.
 */
#include "engine/net/UrlCodec.h"

#include <cstdio>

#include "platform/win32/Strings.h"

namespace {

bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

bool NeedsEscape(unsigned char byte)
{
    return byte <= 0x20 || byte >= 0x80 || byte == '%' || byte == '&' || byte == '+' || byte == '=';
}

void AppendEscape(std::string& out, unsigned char byte, const char* format)
{
    // Room for "%", two digits and the terminating zero; an unsigned byte never needs more digits.
    char escape[4];
    std::snprintf(escape, sizeof escape, format, byte);
    out += escape;
}

int HexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

} // namespace

std::string UrlEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The pair is taken whole because a trail byte may look like ASCII: 0x83 0x41 becomes
        // "%83%41", not "%83A". A lead byte at the end of the text falls through to the
        // single-byte escape.
        if (IsDBCSLeadByte(byte) && i + 1 < text.size() && IsTrailByte(static_cast<unsigned char>(text[i + 1]))) {
            AppendEscape(out, byte, "%%%02X");
            AppendEscape(out, static_cast<unsigned char>(text[++i]), "%%%02X");
        } else if (NeedsEscape(byte)) {
            AppendEscape(out, byte, "%%%02X");
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string UrlUnescape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The output is not scanned again, so "%2541" becomes "%41" and not "A".
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Base64EncodeForUrl(const void* bytes, size_t length)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* data = static_cast<const unsigned char*>(bytes);
    std::string out;
    const size_t bits = length * 8;
    for (size_t bit = 0; bit < bits; bit += 6) {
        // Six bits from the most significant end; missing bits are zero.
        unsigned value = 0;
        // The single byte 0x4D is 01001101: the groups 010011 and 010000 are 19 and 16, giving
        // "TQ" and, after padding, "TQ==".
        for (size_t k = 0; k < 6; ++k) {
            const size_t at = bit + k;
            const unsigned set = at < bits ? (data[at / 8] >> (7 - at % 8)) & 1u : 0u;
            value = (value << 1) | set;
        }
        const char character = kAlphabet[value];
        if (character == '+' || character == '/')
            AppendEscape(out, static_cast<unsigned char>(character), "%%%02x");
        else
            out += character;
    }
    // Escapes count with their three characters: the byte 0xFB gives "%2bw", already four long, so
    // no "=" follows.
    while (out.size() % 4 != 0)
        out += '=';
    return out;
}
