/*
 * Picks each folder from an ordered list of sources, taking the first that is usable. The XDG and
 * temporary folders are read from the environment at each call, while the executable's folder is
 * worked out once and kept. The program folder set at run time is shared state behind a mutex and
 * outranks the environment.
 */
#include "platform/os/UserFolders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace platform {
namespace {

// Only an absolute path counts: with XDG_DATA_HOME=data and HOME=/home/u, DataHome gives
// /home/u/.local/share.
std::string EnvironmentFolder(const char* variable, const char* fallbackBelowHome, const char* lastResort)
{
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    if (fallbackBelowHome != nullptr && home != nullptr && home[0] == '/')
        return std::string(home) + "/" + fallbackBelowHome;
    return lastResort;
}

std::mutex g_programFolderMutex;
std::string g_programFolder;

} // namespace

std::string ConfigHome() { return EnvironmentFolder("XDG_CONFIG_HOME", ".config", "/tmp"); }

std::string DataHome() { return EnvironmentFolder("XDG_DATA_HOME", ".local/share", "/tmp"); }

std::string TempFolder() { return EnvironmentFolder("TMPDIR", nullptr, "/tmp"); }

std::string ExecutableFolder()
{
    // Read once: every path the game resolves asks for it, and the running
    // program does not move.
    static const std::string folder = [] {
        std::error_code error;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
        return error ? std::string(".") : exe.parent_path().string();
    }();
    return folder;
}

std::string ProgramFolder()
{
    {
        std::lock_guard lock(g_programFolderMutex);
        if (!g_programFolder.empty())
            return g_programFolder;
    }
    const char* data = std::getenv("TAMARO_DATA");
    if (data != nullptr && data[0] != '\0')
        return std::filesystem::absolute(data).lexically_normal().string();
    return ExecutableFolder() + "/sample";
}

void SetProgramFolder(const std::string& folder)
{
    std::lock_guard lock(g_programFolderMutex);
    // An empty folder is stored as it is and puts ProgramFolder back on its fallbacks. A relative
    // one is fixed against the current directory now.
    g_programFolder = folder.empty() ? folder : std::filesystem::absolute(folder).lexically_normal().string();
}

} // namespace platform
