#include "tests/support/PakFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

PakSource& FolderIn(std::vector<PakSource>& entries, const std::string& name)
{
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const PakSource& entry) { return entry.folder && entry.name == name; });
    if (it != entries.end())
        return *it;
    entries.push_back({name, true});
    return entries.back();
}

} // namespace

std::vector<PakSource> PakTree(const std::vector<PakFile>& files)
{
    std::vector<PakSource> root;
    for (const PakFile& file : files) {
        std::vector<PakSource>* level = &root;
        size_t begin = 0;
        for (size_t end = file.path.find('\\'); end != std::string::npos; end = file.path.find('\\', begin)) {
            level = &FolderIn(*level, file.path.substr(begin, end - begin)).children;
            begin = end + 1;
        }
        level->push_back({file.path.substr(begin), false, file.data, file.lastWriteTime});
    }
    return root;
}

void WriteTestPak(const std::string& path, const std::vector<PakFile>& files)
{
    // Written plainly: test folders need no flush to the disk.
    PakImage image;
    std::string archive;
    std::string error;
    ASSERT_TRUE(BuildPakImage(PakTree(files), kPakDefaultLevel, &image, &error) &&
                AssemblePak(image, kPakDefaultLevel, &archive, &error))
        << error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
    ASSERT_TRUE(out.good()) << path;
}
