/*
 * Keeps a hive's keys in one ordered map, indexed by the whole path with one case-folded name per
 * level. Lookups and changes split and check the path with SplitKeyPath, then fold its names, so
 * spellings that differ only in ASCII case reach the same entry. The names as first written are
 * stored beside the folded ones, and PathOf joins them again for the text form.
 */
#include "platform/os/RegistryFile.h"

#include <optional>

#include "platform/os/RegistryBytes.h"
#include "platform/os/TextEncoding.h"

namespace platform {
namespace {

using registry::AsciiLower;
using registry::HasControlBytes;

bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Lower-cases ASCII letters; the second byte of a double-byte character may
// look like a letter and is left alone.
std::string Fold(std::string_view cp932)
{
    std::string folded(cp932);
    for (size_t i = 0; i < folded.size(); ++i) {
        // The second byte of 0x83 0x41 equals 'A'; lowering it would give 0x83 0x61, another
        // character, so the pair is stepped over.
        if (IsCp932LeadByte(static_cast<unsigned char>(folded[i])))
            ++i;
        else
            folded[i] = AsciiLower(folded[i]);
    }
    return folded;
}

bool IsValidKeyName(std::string_view name)
{
    return !name.empty() && name.size() <= kMaxRegistryKeyNameBytes && !HasControlBytes(name) &&
           IsRoundTripCp932(name);
}

// Splits at '\' (never the second byte of a double-byte character) and checks
// each name. The empty path is the root and has no names.
std::optional<std::vector<std::string>> SplitKeyPath(std::string_view path)
{
    std::vector<std::string> names;
    if (path.empty())
        return names;
    size_t start = 0;
    // Runs one step past the last byte so that the end closes the final name as a '\' would. A
    // leading, trailing or doubled '\' yields an empty name and fails the whole path.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i + 1 < path.size() && IsCp932LeadByte(static_cast<unsigned char>(path[i]))) {
            ++i;
            continue;
        }
        if (i < path.size() && path[i] != '\\')
            continue;
        std::string_view name = path.substr(start, i - start);
        if (!IsValidKeyName(name) || names.size() == kMaxRegistryKeyDepth)
            return std::nullopt;
        names.emplace_back(name);
        start = i + 1;
    }
    return names;
}

} // namespace

// The root is there from the start, so the empty path finds a key before any CreateKey.
RegistryHive::RegistryHive() { m_keys.emplace(FoldedPath{}, Key{}); }

bool RegistryHive::CreateKey(std::string_view path)
{
    std::optional<std::vector<std::string>> names = SplitKeyPath(path);
    if (!names)
        return false;
    FoldedPath folded;
    // Adds parents before children; a level that exists keeps its first spelling and its values.
    // A\B adds the folded paths {a} and {a, b}.
    for (size_t depth = 1; depth <= names->size(); ++depth) {
        folded.push_back(Fold((*names)[depth - 1]));
        if (m_keys.find(folded) == m_keys.end())
            m_keys.emplace(folded, Key{(*names)[depth - 1], {}});
    }
    return true;
}

bool RegistryHive::HasKey(std::string_view path) const { return FindKey(path) != nullptr; }

const RegistryHive::Key* RegistryHive::FindKey(std::string_view path) const
{
    std::optional<std::vector<std::string>> names = SplitKeyPath(path);
    if (!names)
        return nullptr;
    FoldedPath folded;
    for (const std::string& name : *names)
        folded.push_back(Fold(name));
    auto found = m_keys.find(folded);
    return found != m_keys.end() ? &found->second : nullptr;
}

RegistryHive::Key* RegistryHive::FindKey(std::string_view path)
{
    return const_cast<Key*>(static_cast<const RegistryHive*>(this)->FindKey(path));
}

const RegistryValue* RegistryHive::FindValue(std::string_view keyPath, std::string_view name) const
{
    const Key* key = FindKey(keyPath);
    if (key == nullptr)
        return nullptr;
    auto found = key->values.find(Fold(name));
    return found != key->values.end() ? &found->second.value : nullptr;
}

bool RegistryHive::SetValue(std::string_view keyPath, std::string_view name, RegistryValue value)
{
    Key* key = FindKey(keyPath);
    if (key == nullptr || name.size() > kMaxRegistryValueNameBytes || value.data.size() > kMaxRegistryValueBytes)
        return false;
    // try_emplace leaves an existing entry alone: after "Volume", a write to "VOLUME" changes the
    // value and keeps the first name.
    auto [entry, added] = key->values.try_emplace(Fold(name), NamedValue{std::string(name), {}});
    entry->second.value = std::move(value);
    return true;
}

bool RegistryHive::DeleteValue(std::string_view keyPath, std::string_view name)
{
    Key* key = FindKey(keyPath);
    return key != nullptr && key->values.erase(Fold(name)) == 1;
}

std::string RegistryHive::PathOf(const FoldedPath& folded) const
{
    std::string path;
    FoldedPath prefix;
    for (const std::string& name : folded) {
        prefix.push_back(name);
        if (!path.empty())
            path += '\\';
        // at() finds each prefix, since CreateKey adds the parents of a key and no method removes
        // keys.
        path += m_keys.at(prefix).name;
    }
    return path;
}

} // namespace platform
