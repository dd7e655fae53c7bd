/*
 * Points the program folder, two environment variables and the asset table at folders under root,
 * then undoes the folder and environment changes on destruction, while root still exists.
 */
#include "tests/support/DataFolders.h"

#include <cstdlib>
#include <filesystem>

#include "engine/files/DataPath.h"
#include "engine/files/PakSet.h"
#include "platform/os/UserFolders.h"

DataFolders::DataFolders()
{
    for (const char* folder : {"program", "data", "tmp"})
        std::filesystem::create_directories(root.File(folder));
    platform::SetProgramFolder(root.File("program"));
    SetEnvironment("XDG_DATA_HOME", root.File("data"));
    SetEnvironment("TMPDIR", root.File("tmp"));
    SetDataPathTable(g_AssetKinds, "SorawataWorks\\Tamaro");
}

DataFolders::~DataFolders()
{
    g_PackSet.CloseAll();
    platform::SetProgramFolder("");
    for (const auto& [name, value] : m_savedEnvironment) {
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
}

void DataFolders::SetEnvironment(const char* name, const std::string& value)
{
    const char* old = std::getenv(name);
    // The old value is copied before setenv, which may invalidate the pointer from getenv. Save
    // each name once: a second save would record the test's own value, and the destructor would
    // restore that last.
    m_savedEnvironment.emplace_back(name, old != nullptr ? old : "");
    setenv(name, value.c_str(), 1);
}
