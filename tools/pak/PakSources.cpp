/*
 * Turns a folder on disk into a tree of PakSource entries with the file contents held in memory.
 * ReadPakSources checks a name, stamps the entry with its write time, then reads the file or calls
 * itself for a folder. The first failure it reports ends the whole walk.
 */
#include "tools/pak/PakSources.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/os/Files.h"
#include "platform/os/TextEncoding.h"

namespace {

constexpr size_t kMaxFileSize = 0xFFFFFFF0; // the data sizes the tools handle are 32-bit

uint64_t LastWriteTime(const struct stat& info)
{
    // Windows file times count 100 ns ticks from 1601, so 1970-01-01 00:00:00 becomes 11644473600
    // * 10000000 = 116444736000000000.
    constexpr uint64_t kSecondsFrom1601To1970 = 11644473600ULL;
    return (static_cast<uint64_t>(info.st_mtim.tv_sec) + kSecondsFrom1601To1970) * 10000000ULL +
           static_cast<uint64_t>(info.st_mtim.tv_nsec) / 100;
}

} // namespace

bool ReadPakSources(const std::string& folder, std::vector<PakSource>* entries, std::string* error)
{
    std::error_code failure;
    std::filesystem::directory_iterator it(folder, failure);
    if (failure) {
        *error = "cannot read the folder " + folder;
        return false;
    }
    for (const auto& item : it) {
        const std::string path = item.path().string();
        const std::string utf8Name = item.path().filename().string();
        PakSource entry;
        entry.name = platform::Utf8ToCp932(utf8Name);
        // Converting back must give the same name, or the archive would name the entry differently
        // than the disk does.
        if (!platform::IsRoundTripCp932(entry.name) || platform::Cp932ToUtf8(entry.name) != utf8Name) {
            *error = "the name has no CP932 form: " + path;
            return false;
        }
        struct stat info;
        // stat follows links, so a link is packed as the file or folder it points to.
        if (stat(path.c_str(), &info) != 0) {
            *error = "cannot read " + path;
            return false;
        }
        entry.lastWriteTime = LastWriteTime(info);
        if (S_ISDIR(info.st_mode)) {
            entry.folder = true;
            if (!ReadPakSources(path, &entry.children, error))
                return false;
        } else {
            auto data = platform::ReadWholeFile(path, kMaxFileSize);
            if (!data) {
                *error = "cannot read " + path;
                return false;
            }
            entry.data = std::move(*data);
        }
        entries->push_back(std::move(entry));
    }
    // A directory_iterator promises no order, and the writer keeps the order it is given.
    // std::string compares bytes as unsigned, so CP932 lead bytes (0x81 and up) come after ASCII.
    std::sort(entries->begin(), entries->end(), [](const PakSource& a, const PakSource& b) { return a.name < b.name; });
    return true;
}
