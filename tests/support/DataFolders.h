// A program folder, documents folder and temporary folder of their own for
// one test, with the game's asset table installed. At the end the archives
// are closed and the folders and environment are as they were.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/platform/TempFolder.h"

class DataFolders {
public:
    DataFolders();
    ~DataFolders();
    DataFolders(const DataFolders&) = delete;
    DataFolders& operator=(const DataFolders&) = delete;

    // Linux paths below each folder ("" for the folder itself).
    std::string Program(const std::string& rest = "") const { return root.File("program/" + rest); }
    std::string Documents(const std::string& rest = "") const { return root.File("data/SorawataWorks/Tamaro/" + rest); }
    std::string Temporary(const std::string& rest = "") const { return root.File("tmp/" + rest); }

    TempFolder root;

private:
    void SetEnvironment(const char* name, const std::string& value);

    std::vector<std::pair<std::string, std::string>> m_savedEnvironment; // "" for unset
};
