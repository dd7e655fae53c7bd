/*
 * Fills a temporary folder with files inside, below and beside the program's own folder, runs the
 * clean-up once and checks which of them are left.
 */
#include "shell/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/DataFolders.h"

namespace {

TEST(TempFilesTest, OnlyTheFilesOfTheProgramsOwnTemporaryFolderGo)
{
    DataFolders folders;
    struct Case {
        const char* path; // below the temporary folder
        bool stays;
    };
    const Case cases[] = {
        {"Tamaro/update.tmp", false},
        {"Tamaro/notes.txt", false},
        {"Tamaro/download", false}, // no extension
        {"Tamaro/sub/kept.tmp", true}, // sub-folders are left alone
        {"Tamaro.tmp", true},
        {"other/update.tmp", true},
    };
    // All files are written before the single clean-up, so one pass has to tell them apart.
    for (const Case& c : cases)
        folders.root.Write(std::string("tmp/") + c.path, "x");

    DeleteTempFiles();

    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(folders.Temporary(c.path)), c.stays) << c.path;
    // Checked on its own: neither the sub-folder nor its parent is removed.
    EXPECT_TRUE(std::filesystem::exists(folders.Temporary("Tamaro/sub")));
}

} // namespace
