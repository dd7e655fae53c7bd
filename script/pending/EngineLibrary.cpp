#include "script/pending/EngineLibrary.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/DataPath.h"
#include "engine/Log.h"
#include "platform/os/Files.h"
#include "platform/os/TextEncoding.h"
#include "platform/os/UserFolders.h"
#include "shell/NotBuilt.h"

namespace {

struct AssetKind {
    int kind;
    bool documents;
    const char* format;
    const char* extension;
};

const AssetKind kAssetKinds[] = {
    {6, true, "save\\save%03d", ".dat"},
    {11, false, "script\\%s", ".scb"},
    {13, false, "sound\\%s", ".ogg"},
};

bool HasExtension(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr && std::strpbrk(dot, "\\/") == nullptr;
}

// Documents paths are full Linux paths; program paths stay relative.
std::string LinuxPath(const char* path)
{
    std::string file = platform::Cp932ToUtf8(path);
    for (char& c : file)
        if (c == '\\')
            c = '/';
    return file.starts_with("/") ? file : platform::ProgramFolder() + "/" + file;
}

} // namespace

char* MakeDataPath(int kind, ...)
{
    static char path[260];
    for (const AssetKind& asset : kAssetKinds) {
        if (asset.kind != kind)
            continue;
        char name[1024];
        va_list arguments;
        va_start(arguments, kind);
        std::vsnprintf(name, sizeof name, asset.format, arguments);
        va_end(arguments);
        std::string full = name;
        if (!HasExtension(name))
            full += asset.extension;
        if (asset.documents)
            full = platform::Utf8ToCp932(GetDocumentsFile(full.c_str()));
        std::snprintf(path, sizeof path, "%s", full.c_str());
    }
    return path;
}

BOOL FindDataFile(const char* path, DataFileFind*, int*)
{
    std::error_code error;
    return std::filesystem::is_regular_file(LinuxPath(path), error) ? 1 : 0;
}

BYTE* ReadDataFile(const char* path, DWORD* size, DWORD maxBytes, BYTE* buffer)
{
    std::optional<std::string> bytes = platform::ReadWholeFile(LinuxPath(path), 0x7FFFFFFF);
    if (!bytes) {
        LogPrintf("File not found. : %s", path);
        return nullptr;
    }
    const size_t count = maxBytes != 0 ? std::min<size_t>(maxBytes, bytes->size()) : bytes->size();
    if (buffer == nullptr)
        buffer = static_cast<BYTE*>(std::malloc(count != 0 ? count : 1));
    if (buffer == nullptr)
        return nullptr;
    std::memcpy(buffer, bytes->data(), count);
    if (size != nullptr)
        *size = static_cast<DWORD>(count);
    return buffer;
}

BOOL WriteDataFile(const char* path, const void* bytes, DWORD count)
{
    return platform::WriteFileAtomically(LinuxPath(path), bytes, count) ? 1 : 0;
}

void* LocalFree(void* memory)
{
    std::free(memory);
    return nullptr;
}

HRESULT PlaySoundFile(const char*, LONG, DSSound**, DWORD, float)
{
    LogNotImplemented("PlaySoundFile");
    return 0;
}
