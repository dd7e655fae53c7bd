// The current user's registry hive in memory, and the text file that keeps it.
//
// Keys and value names are CP932 bytes, compared case-insensitively (ASCII
// letters only; the second byte of a double-byte character is never folded).
// A key path joins its names with '\'; the empty path is the hive's root.
//
// The text form resembles an exported .reg file, in UTF-8 (read also with a
// UTF-8 byte-order mark, and as UTF-16 of either order behind its mark):
//
//   ; comment
//   [HKEY_CURRENT_USER\Software\Maker\Product\main]
//   "Volume"=dword:0000012c
//   "Colour"=hex:01,02,ff
//   "Title"="text with \\ and \" escaped"
//   "List"=hex(7):61,00,00,00
//
// "text" holds a REG_SZ whose bytes are CP932 text ending in exactly one NUL
// that converts to UTF-8 and back unchanged and has no control characters;
// every other REG_SZ is written as hex(1). dword: holds a REG_DWORD of exactly
// 4 bytes (little-endian); REG_BINARY is hex:, any other type hex(N): with N in
// hexadecimal. A value name that does not survive the trip to UTF-8, or holds
// control characters, is written byte by byte as \xHH escapes inside its
// quotes. Key names must be printable text with a UTF-8 form (CreateKey
// refuses others), so section headers need no escapes.
//
// RegistryHive.cpp holds the keys and values in memory, RegistryText.cpp the
// text form (Serialise, Parse); platform/win32/Registry.cpp keeps the hive
// in its file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Limits that keep every hive that can be built in memory loadable again.
constexpr size_t kMaxRegistryValueBytes = 1 << 20;
constexpr size_t kMaxRegistryValueNameBytes = 16383;
constexpr size_t kMaxRegistryKeyNameBytes = 255;
constexpr size_t kMaxRegistryKeyDepth = 32;
constexpr size_t kMaxRegistryLineBytes = 4 << 20;
constexpr size_t kMaxRegistryFileBytes = 16 << 20;

struct RegistryValue {
    uint32_t type = 0;
    std::string data; // raw bytes

    bool operator==(const RegistryValue&) const = default;
};

// Receives one line of text for each problem found while loading.
using RegistryWarningSink = std::function<void(const std::string& message)>;

// Writes warnings to stderr.
void WarnOnStderr(const std::string& message);

class RegistryHive {
public:
    RegistryHive();

    // The key with its missing parents; false when a name in the path is
    // empty, too long, not printable or without a UTF-8 form, or the path
    // is too deep.
    bool CreateKey(std::string_view path);
    bool HasKey(std::string_view path) const;

    // Null when the key or the value does not exist.
    const RegistryValue* FindValue(std::string_view keyPath, std::string_view name) const;

    // False when the key does not exist or the name or data is over its limit.
    bool SetValue(std::string_view keyPath, std::string_view name, RegistryValue value);

    // False when there was no such value.
    bool DeleteValue(std::string_view keyPath, std::string_view name);

    // The text form: keys in tree order, values sorted by name, so the same
    // hive always gives the same bytes. Keys that hold nothing and have
    // sub-keys are implied by those and not written.
    std::string Serialise() const;

    // Loads the text form from a file's bytes. Damaged lines are reported by
    // number and skipped; the rest loads. Bytes over kMaxRegistryFileBytes,
    // damaged UTF-16 or bytes that are not text give an empty hive and a
    // warning. Whatever was reported is missing from the hive.
    static RegistryHive Parse(std::string_view bytes, const RegistryWarningSink& warn = WarnOnStderr);

    bool operator==(const RegistryHive&) const = default;

private:
    struct NamedValue {
        std::string name; // as first written
        RegistryValue value;

        bool operator==(const NamedValue&) const = default;
    };
    struct Key {
        std::string name; // its own name as first written; its parents keep theirs
        std::map<std::string, NamedValue> values; // by folded name

        bool operator==(const Key&) const = default;
    };
    using FoldedPath = std::vector<std::string>;

    Key* FindKey(std::string_view path);
    std::string PathOf(const FoldedPath& folded) const;
    const Key* FindKey(std::string_view path) const;

    std::map<FoldedPath, Key> m_keys;
};

} // namespace platform
