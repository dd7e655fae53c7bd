/*
 * Turns logging on, starts the log file and rereads it from disk on each query.
 */
#include "tests/support/LogCapture.h"

#include <fstream>
#include <iterator>

#include "engine/files/DataPath.h"
#include "engine/system/Log.h"
#include "platform/os/PathResolver.h"

namespace {

constexpr char kLogName[] = "Tamaro.log";

} // namespace

LogCapture::LogCapture()
{
    // A table that is already installed is kept, so this works with or without DataFolders.
    if (g_DataPathTable == nullptr)
        SetDataPathTable(g_AssetKinds, "SorawataWorks\\Tamaro");
    g_LogEnabled = 1;
    LogStartFile();
}

std::string LogCapture::Text() const
{
    char path[MAX_PATH];
    if (BuildDataPath(path, kAssetUserFile, kLogName) == nullptr)
        return {};
    std::ifstream in(platform::ResolveGamePath(path), std::ios::binary);
    // A file that could not be opened yields an empty string here, not an error.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
