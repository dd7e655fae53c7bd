/*
 * Turns a flat list of files into a folder tree, builds the archive in memory and writes it out. A
 * failure in building or writing is reported as a fatal test assertion.
 */
#include "tests/support/PakFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/win32/Strings.h"

namespace {

// Finds or appends the folder. The reference holds only until entries grows, so PakTree walks down
// from the root again for each file.
PakSource& FolderIn(std::vector<PakSource>& entries, const std::string& name)
{
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const PakSource& entry) { return entry.folder && entry.name == name; });
    if (it != entries.end())
        return *it;
    entries.push_back(MakePakFolder(name));
    return entries.back();
}

} // namespace

std::vector<PakSource> PakTree(const std::vector<PakFile>& files)
{
    std::vector<PakSource> root;
    for (const PakFile& file : files) {
        std::vector<PakSource>* level = &root;
        size_t begin = 0;
        // Steps over both bytes of a CP932 double-byte character, whose second byte can equal a
        // backslash and would split the name.
        for (size_t i = 0; i < file.path.size(); i += IsDBCSLeadByte(static_cast<BYTE>(file.path[i])) ? 2 : 1) {
            if (file.path[i] == '\\') {
                // For "a\b\c.txt" this enters a, then b, and leaves begin at "c.txt" for the file
                // entry.
                level = &FolderIn(*level, file.path.substr(begin, i - begin)).children;
                begin = i + 1;
            }
        }
        level->push_back(MakePakFile(file.path.substr(begin), file.data, file.lastWriteTime));
    }
    return root;
}

void WriteTestPak(const std::string& path, const std::vector<PakFile>& files)
{
    // Written plainly: test folders need no flush to the disk.
    PakImage image;
    std::string archive;
    std::string error;
    // The second step runs only if the first succeeded, so error describes the step that failed.
    ASSERT_TRUE(BuildPakImage(PakTree(files), kPakDefaultLevel, &image, &error) &&
                AssemblePak(image, kPakDefaultLevel, &archive, &error))
        << error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
    ASSERT_TRUE(out.good()) << path;
}
