/*
 * Turns a hive into its text form and back. Serialise walks the key map in order and writes
 * headers, then values through QuotedName and ValueText. Parse decodes the bytes to UTF-8, goes
 * line by line, and hands headers to CreateKey and values to SetValue, so the hive's own limits
 * hold for loaded data too. The Take functions remove what they recognise from the front of a
 * view, which lets callers chain them and then test what is left. The text is UTF-8, while the
 * hive's names and strings are CP932.
 */
#include "platform/os/RegistryFile.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/os/RegistryBytes.h"
#include "platform/os/TextEncoding.h"

namespace platform {
namespace {

using registry::AsciiLower;
using registry::HasControlBytes;

constexpr uint32_t kTypeString = 1; // REG_SZ
constexpr uint32_t kTypeBinary = 3; // REG_BINARY
constexpr uint32_t kTypeDword = 4;  // REG_DWORD

constexpr std::string_view kHiveName = "HKEY_CURRENT_USER";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeByteOrderMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeByteOrderMark = "\xFE\xFF";
constexpr char kHexDigits[] = "0123456789abcdef";

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

// ---- Writing ----------------------------------------------------------------

std::string EscapeQuoted(std::string_view utf8)
{
    std::string out;
    for (char c : utf8) {
        // Works on UTF-8, where the bytes of multi-byte characters are 0x80 or above and cannot be
        // mistaken for a quote or backslash. In CP932 a second byte may equal '\', so conversion
        // has to come before escaping.
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

// What fails this is written as raw byte values instead, because converting it would not give the
// same bytes back on loading.
bool IsPlainText(std::string_view cp932) { return !HasControlBytes(cp932) && IsRoundTripCp932(cp932); }

std::string QuotedName(std::string_view name)
{
    if (IsPlainText(name))
        return '"' + EscapeQuoted(Cp932ToUtf8(name)) + '"';
    // Each byte becomes four characters: a name of the single byte 0x0A is written as \x0a inside
    // the quotes. TakeQuoted puts such bytes back without converting them.
    std::string out = "\"";
    for (unsigned char c : name) {
        out += "\\x";
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 15];
    }
    return out + '"';
}

std::string HexList(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 3);
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (i > 0)
            out += ',';
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 15];
    }
    return out;
}

bool IsTextString(const RegistryValue& value)
{
    // The closing NUL is not written, and ParseValueText adds one back. Data without it, or with
    // another NUL inside, would come back changed, so it goes out as hex(1).
    if (value.type != kTypeString || value.data.empty() || value.data.back() != '\0')
        return false;
    std::string_view body(value.data.data(), value.data.size() - 1);
    return body.find('\0') == std::string_view::npos && IsPlainText(body);
}

std::string ValueText(const RegistryValue& value)
{
    char prefix[32];
    if (value.type == kTypeDword && value.data.size() == 4) {
        uint32_t number = 0;
        // The data is little-endian, so the last byte is taken first: 2c 01 00 00 builds 0x12c and
        // prints as dword:0000012c. A REG_DWORD of another length falls through to hex(4).
        for (int i = 3; i >= 0; --i)
            number = (number << 8) | static_cast<unsigned char>(value.data[i]);
        std::snprintf(prefix, sizeof prefix, "dword:%08x", number);
        return prefix;
    }
    if (IsTextString(value))
        return '"' + EscapeQuoted(Cp932ToUtf8(std::string_view(value.data).substr(0, value.data.size() - 1))) + '"';
    if (value.type == kTypeBinary)
        return "hex:" + HexList(value.data);
    // The longest prefix, hex(ffffffff):, has 14 characters and fits the buffer.
    std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
    return prefix + HexList(value.data);
}

// ---- Reading ----------------------------------------------------------------

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = AsciiLower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads up to maxDigits hexadecimal digits (at least one) from the front of text.
std::optional<uint32_t> TakeHexNumber(std::string_view& text, size_t maxDigits)
{
    uint32_t number = 0;
    size_t count = 0;
    // Eight digits, the most that callers ask for, fill the 32 bits exactly. A ninth stays in
    // text, where the caller's check of what follows refuses it.
    while (count < text.size() && count < maxDigits && HexDigitValue(text[count]) >= 0) {
        number = (number << 4) | static_cast<uint32_t>(HexDigitValue(text[count]));
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    text.remove_prefix(count);
    return number;
}

void SkipBlanks(std::string_view& text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
}

std::string_view Trimmed(std::string_view text)
{
    SkipBlanks(text);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Reads a quoted text from the front of text: UTF-8 with \\, \" and \xHH
// (a raw byte) escapes. Gives its CP932 bytes.
std::optional<std::string> TakeQuoted(std::string_view& text)
{
    if (text.empty() || text.front() != '"')
        return std::nullopt;
    std::string bytes;
    // Ordinary characters gather here so that multi-byte sequences are converted whole.
    std::string utf8Run;
    size_t i = 1;
    for (;;) {
        if (i >= text.size())
            return std::nullopt;
        char c = text[i];
        if (c == '"')
            break;
        if (c != '\\') {
            utf8Run += c;
            ++i;
            continue;
        }
        if (i + 1 >= text.size())
            return std::nullopt;
        char escaped = text[i + 1];
        if (escaped == '\\' || escaped == '"') {
            utf8Run += escaped;
            i += 2;
            continue;
        }
        if (escaped != 'x' || i + 3 >= text.size())
            return std::nullopt;
        int high = HexDigitValue(text[i + 2]);
        int low = HexDigitValue(text[i + 3]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // The run so far goes first to keep the order: in ab\x01c, "ab" is converted, then the
        // byte 0x01 is added as it stands, and "c" starts a new run.
        bytes += Utf8ToCp932(utf8Run);
        utf8Run.clear();
        bytes += static_cast<char>(high * 16 + low);
        i += 4;
    }
    bytes += Utf8ToCp932(utf8Run);
    // Only success moves text on, past the closing quote; a failed read leaves it untouched.
    text.remove_prefix(i + 1);
    return bytes;
}

// "01,02,ff" (or nothing) up to the end of text.
std::optional<std::string> ParseHexList(std::string_view text)
{
    std::string bytes;
    SkipBlanks(text);
    if (text.empty())
        return bytes;
    for (;;) {
        SkipBlanks(text);
        // A byte needs two digits, and a comma must be followed by another pair, so "1" and "01,"
        // both fail.
        if (text.size() < 2 || HexDigitValue(text[0]) < 0 || HexDigitValue(text[1]) < 0)
            return std::nullopt;
        // Checked before the append, so a list of exactly the limit passes and one more byte fails
        // without growing the string.
        if (bytes.size() == kMaxRegistryValueBytes)
            return std::nullopt;
        bytes += static_cast<char>(HexDigitValue(text[0]) * 16 + HexDigitValue(text[1]));
        text.remove_prefix(2);
        SkipBlanks(text);
        if (text.empty())
            return bytes;
        if (text.front() != ',')
            return std::nullopt;
        text.remove_prefix(1);
    }
}

bool TakePrefix(std::string_view& text, std::string_view prefix)
{
    // substr stops at the end of text, so a text shorter than the prefix fails on its length. The
    // view moves only after a match, which lets callers try one prefix after another.
    if (!EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

// The part after '=' of a value line.
std::optional<RegistryValue> ParseValueText(std::string_view text)
{
    RegistryValue value;
    if (!text.empty() && text.front() == '"') {
        std::optional<std::string> body = TakeQuoted(text);
        if (!body || !Trimmed(text).empty())
            return std::nullopt;
        value.type = kTypeString;
        value.data = std::move(*body);
        value.data += '\0';
    } else if (TakePrefix(text, "dword:")) {
        std::optional<uint32_t> number = TakeHexNumber(text, 8);
        if (!number || !Trimmed(text).empty())
            return std::nullopt;
        value.type = kTypeDword;
        // Lowest byte first, the reverse of ValueText: 0x12c gives 2c 01 00 00.
        for (int i = 0; i < 4; ++i)
            value.data += static_cast<char>((*number >> (8 * i)) & 0xFF);
    } else if (TakePrefix(text, "hex")) {
        // Plain hex: means REG_BINARY. A number in brackets replaces the type, whatever it is, so
        // types without a form of their own here keep both number and bytes.
        value.type = kTypeBinary;
        if (TakePrefix(text, "(")) {
            std::optional<uint32_t> type = TakeHexNumber(text, 8);
            if (!type || !TakePrefix(text, ")"))
                return std::nullopt;
            value.type = *type;
        }
        if (!TakePrefix(text, ":"))
            return std::nullopt;
        std::optional<std::string> bytes = ParseHexList(text);
        if (!bytes)
            return std::nullopt;
        value.data = std::move(*bytes);
    } else {
        return std::nullopt;
    }
    // ParseHexList keeps the limit itself; this catches quoted text that goes over it, be it only
    // by the added NUL.
    if (value.data.size() > kMaxRegistryValueBytes)
        return std::nullopt;
    return value;
}

// The key path of a section header ("[HKEY_CURRENT_USER\...]"), as CP932.
std::optional<std::string> ParseSectionHeader(std::string_view line)
{
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    std::string_view inside = line.substr(1, line.size() - 2);
    if (!TakePrefix(inside, kHiveName))
        return std::nullopt;
    if (inside.empty())
        return std::string();
    // Refuses longer names that merely begin like the hive's, such as HKEY_CURRENT_USERS.
    if (inside.front() != '\\')
        return std::nullopt;
    return Utf8ToCp932(inside.substr(1));
}

// The file's bytes as UTF-8 text without a byte-order mark. Editors on other
// systems save UTF-16, which is read when its byte-order mark says so.
std::optional<std::string> DecodedText(std::string_view bytes, const RegistryWarningSink& warn)
{
    std::optional<std::string> text;
    if (bytes.starts_with(kUtf16LeByteOrderMark) || bytes.starts_with(kUtf16BeByteOrderMark)) {
        Utf16Text decoded = Utf16ToUtf8(bytes.substr(2), bytes.starts_with(kUtf16BeByteOrderMark));
        if (!decoded.intact) {
            warn("registry: damaged UTF-16 text, ignored");
            return std::nullopt;
        }
        text = std::move(decoded.utf8);
    } else {
        if (bytes.starts_with(kUtf8ByteOrderMark))
            bytes.remove_prefix(kUtf8ByteOrderMark.size());
        text.emplace(bytes);
    }
    // UTF-16 without its mark has a NUL in every other byte of plain text,
    // and other binary files are full of control bytes; a stray NUL or two
    // in a text only spoil their own lines.
    const auto controls = static_cast<size_t>(std::count_if(text->begin(), text->end(), [](char c) {
        return (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F;
    }));
    // One control byte in sixteen is enough to refuse: 160 bytes with 10 of them fail, while 9
    // pass, as 9 * 16 is 144. The second test lets an empty file through, which gives an empty
    // hive without a warning.
    if (controls * 16 >= text->size() && controls != 0) {
        warn("registry: not a text file (UTF-16 needs its byte-order mark), ignored");
        return std::nullopt;
    }
    return text;
}

} // namespace

void WarnOnStderr(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

std::string RegistryHive::Serialise() const
{
    std::string text = "; The current user's registry, kept by the game. Edit it only while the game is not running.\n";
    for (auto it = m_keys.begin(); it != m_keys.end(); ++it) {
        const FoldedPath& path = it->first;
        const Key& key = it->second;
        auto next = std::next(it);
        // Tree order puts a key's sub-keys right after it.
        bool hasSubKeys = next != m_keys.end() && next->first.size() > path.size() &&
                          std::equal(path.begin(), path.end(), next->first.begin());
        // An empty key without sub-keys is still written, since nothing else would record it. If
        // the hive holds only A\B and no values, A is skipped, and on loading the header of A\B
        // brings it back through CreateKey.
        if (key.values.empty() && (path.empty() || hasSubKeys))
            continue;
        text += "\n[";
        text += kHiveName;
        if (!path.empty())
            text += '\\' + Cp932ToUtf8(PathOf(path));
        text += "]\n";
        for (const auto& [folded, named] : key.values)
            text += QuotedName(named.name) + '=' + ValueText(named.value) + '\n';
    }
    return text;
}

RegistryHive RegistryHive::Parse(std::string_view bytes, const RegistryWarningSink& warn)
{
    RegistryHive hive;
    if (bytes.size() > kMaxRegistryFileBytes) {
        warn("registry: file too large, ignored");
        return hive;
    }
    std::optional<std::string> decoded = DecodedText(bytes, warn);
    if (!decoded)
        return hive;
    std::string_view text = *decoded;

    // A thoroughly damaged file should not flood the log.
    constexpr size_t kMaxReported = 20;
    // Counts problems past the reporting limit too, for the summary after the loop: 25 of them
    // give 20 lines and then "5 more".
    size_t problems = 0;
    auto report = [&](size_t lineNumber, const char* why) {
        if (++problems <= kMaxReported)
            warn("registry line " + std::to_string(lineNumber) + ": " + why);
    };
    std::optional<std::string> currentKey; // none before the first good header
    // Set by a refused header, so that the values below it are dropped without a report for each.
    // Values before the first header do get one.
    bool inBadSection = false;
    size_t lineNumber = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line may lack its newline. npos + 1 would wrap to 0, remove nothing and keep the
        // loop on the same line for ever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;

        // The longest line Serialise can write stays below this limit of 4194304: 1048576 bytes as
        // a hex list take 3145727 characters, and an escaped name of 16383 bytes adds 65534 with
        // its quotes.
        if (line.size() > kMaxRegistryLineBytes) {
            report(lineNumber, "line too long, skipped");
            continue;
        }
        if (line.find('\0') != std::string_view::npos) {
            report(lineNumber, "NUL byte, skipped");
            continue;
        }
        // Also drops the '\r' that Windows line ends leave before the '\n'.
        line = Trimmed(line);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            currentKey = ParseSectionHeader(line);
            // CreateKey accepts a key that exists already, so a header may come twice and its
            // values join the same key.
            inBadSection = !currentKey || !hive.CreateKey(*currentKey);
            if (inBadSection) {
                currentKey.reset();
                report(lineNumber, "bad key header, skipped with its values");
            }
            continue;
        }
        if (line.front() != '"') {
            report(lineNumber, "damaged line, skipped");
            continue;
        }
        if (!currentKey) {
            if (!inBadSection)
                report(lineNumber, "value outside any key, skipped");
            continue;
        }
        std::optional<std::string> name = TakeQuoted(line);
        // The '=' must follow the closing quote directly, and ParseValueText skips no blanks after
        // it either, so a line with spaces around '=' is refused.
        if (!name || line.empty() || line.front() != '=') {
            report(lineNumber, "bad value name, skipped");
            continue;
        }
        line.remove_prefix(1);
        std::optional<RegistryValue> value = ParseValueText(line);
        // When a name comes twice under one key, the later value wins, as SetValue overwrites.
        if (!value || !hive.SetValue(*currentKey, *name, std::move(*value)))
            report(lineNumber, "bad value, skipped");
    }
    if (problems > kMaxReported)
        warn("registry: " + std::to_string(problems - kMaxReported) + " more damaged lines skipped");
    return hive;
}

} // namespace platform
