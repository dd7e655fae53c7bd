#include "platform/os/PathResolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "platform/os/TextEncoding.h"
#include "platform/os/UserFolders.h"
#include "platform/win32/Strings.h"

namespace platform {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Single-byte letters only: in UTF-8 every byte of a non-ASCII character is
// 0x80 or above, so folding ASCII bytes folds exactly the letters CP932
// folds.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

// The entry of `folder` whose name equals `name` without case; of several,
// the first in byte order, so the choice does not depend on the listing.
bool FindIgnoringCase(const std::string& folder, std::string_view name, std::string* found)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return false;
    bool any = false;
    while (const dirent* entry = readdir(dir)) {
        std::string_view candidate(entry->d_name);
        if (EqualIgnoringAsciiCase(candidate, name) && (!any || candidate < *found)) {
            found->assign(candidate);
            any = true;
        }
    }
    closedir(dir);
    return any;
}

void AppendName(std::string& path, std::string_view name)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
}

// Calls `visit` with each name of a UTF-8 path ('\\' or '/' between names;
// empty names and "." left out).
template <typename Visit>
void ForEachName(std::string_view path, Visit visit)
{
    for (size_t begin = 0; begin <= path.size();) {
        const size_t end = std::min(path.find_first_of("\\/", begin), path.size());
        const std::string_view name = path.substr(begin, end - begin);
        if (!name.empty() && name != ".")
            visit(name);
        begin = end + 1;
    }
}

// The longest of the known folders that the game path starts with, as
// (its length in the game path, the folder on disk).
std::pair<size_t, std::string> MatchKnownFolder(std::string_view gamePath)
{
    const std::array<std::string, 3> folders = {ProgramFolder(), DataHome(), TempFolder()};
    std::pair<size_t, std::string> best{0, {}};
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        const std::string prefix = Utf8ToCp932(folder);
        if (prefix.size() > best.first && gamePath.substr(0, prefix.size()) == prefix &&
            (gamePath.size() == prefix.size() || IsSeparator(gamePath[prefix.size()])))
            best = {prefix.size(), folder};
    }
    return best;
}

} // namespace

size_t FileNameOffset(std::string_view gamePath)
{
    size_t offset = 0;
    for (size_t i = 0; i < gamePath.size();) {
        if (IsSeparator(gamePath[i]))
            offset = i + 1;
        i += IsDBCSLeadByte(static_cast<BYTE>(gamePath[i])) && i + 1 < gamePath.size() ? 2 : 1;
    }
    return offset;
}

std::string ResolveGamePath(std::string_view gamePath)
{
    // Plain variables, not a structured binding: the lambdas below capture
    // `path`, which clang 14 refuses for bindings.
    auto known = MatchKnownFolder(gamePath);
    const size_t rootLength = known.first;
    std::string path = std::move(known.second);
    // Converted whole: in UTF-8 a '\' byte is always a backslash, never part
    // of a double-byte character.
    const std::string rest = Cp932ToUtf8(gamePath.substr(rootLength));
    if (rootLength == 0 && !rest.empty() && rest[0] == '/')
        path.assign(1, '/'); // not = "/": g++ 12 warns falsely (-Wrestrict)

    std::string exact = path;
    ForEachName(rest, [&](std::string_view name) { AppendName(exact, name); });
    if (Exists(exact))
        return exact;

    bool missing = false;
    std::string found;
    ForEachName(rest, [&](std::string_view name) {
        const size_t before = path.size();
        AppendName(path, name);
        if (missing || name == ".." || Exists(path))
            return;
        path.resize(before);
        missing = !FindIgnoringCase(path, name, &found);
        AppendName(path, missing ? name : std::string_view(found));
    });
    return path;
}

} // namespace platform
