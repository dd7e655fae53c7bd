/*
 * Builds UTF-8 paths with '/' out of CP932 names with '\', below the user's data folder or the
 * program folder; the documents sub-folder is shared state behind a mutex, and until it is set
 * documents lie directly in the data folder.
 */
#include "engine/DataPath.h"

#include <filesystem>
#include <mutex>

#include "platform/os/TextEncoding.h"
#include "platform/os/UserFolders.h"

namespace {

std::mutex g_subFolderMutex;
std::string g_subFolder; // CP932, as given

std::string ToLinuxPath(const std::string& cp932)
{
    // Converted before the separators are replaced: in CP932 the second byte of a double-byte
    // character can equal '\', while in UTF-8 that byte is a backslash and nothing else.
    std::string path = platform::Cp932ToUtf8(cp932);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

} // namespace

void SetDocumentsSubFolder(const char* subFolder)
{
    std::lock_guard lock(g_subFolderMutex);
    g_subFolder = subFolder != nullptr ? subFolder : "";
}

std::string GetDocumentsFolder()
{
    std::lock_guard lock(g_subFolderMutex);
    std::string folder = platform::DataHome();
    if (!g_subFolder.empty())
        folder += "/" + ToLinuxPath(g_subFolder);
    return folder;
}

std::string GetDocumentsFile(const char* name) { return GetDocumentsFolder() + "/" + ToLinuxPath(name); }

bool FindProgramFile(const char* name, uint64_t* size)
{
    std::error_code error;
    const std::filesystem::path path = platform::ProgramFolder() + "/" + ToLinuxPath(name);
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    if (size != nullptr)
        *size = std::filesystem::file_size(path, error);
    // A failed size query also lands here, and *size then holds no usable value.
    return !error;
}
