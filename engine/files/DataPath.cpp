#include "engine/files/DataPath.h"

#include <cstdio>
#include <cstring>

#include "engine/files/PakSet.h"
#include "platform/os/TextEncoding.h"
#include "platform/os/UserFolders.h"
#include "platform/win32/ShellPath.h"

const AssetKind* g_DataPathTable = nullptr;

namespace {

// "\SorawataWorks\Tamaro\": the sub-folder between the documents folder and
// the names below it.
std::string g_documentsSubFolder = "\\";

constexpr size_t kMaxFormattedName = 1024;

const AssetKind* FindKind(int kind)
{
    if (g_DataPathTable == nullptr)
        return nullptr;
    for (const AssetKind* row = g_DataPathTable; row->kind >= 0; ++row)
        if (row->kind == kind)
            return row;
    return nullptr;
}

} // namespace

void SetDataPathTable(const AssetKind* table, const char* subFolder)
{
    g_DataPathTable = table;
    g_documentsSubFolder = std::string("\\") + (subFolder != nullptr ? subFolder : "") + "\\";
}

std::string GetDataPathBase(int base)
{
    switch (base) {
    case kBaseProgram:
        return platform::Utf8ToCp932(platform::ProgramFolder()) + "\\";
    case kBaseDocuments:
        return platform::Utf8ToCp932(platform::DataHome()) + g_documentsSubFolder;
    default:
        return platform::Utf8ToCp932(platform::TempFolder()) + "\\";
    }
}

bool IsAbsoluteDataPath(const char* name) { return name[0] == '/' || std::strchr(name, ':') != nullptr; }

namespace {

// The row's name below `base` with the kind's extension when it has none;
// empty when the name is too long.
std::string FormatBelow(const std::string& base, const AssetKind* row, va_list arguments)
{
    char name[kMaxFormattedName + 1];
    const int length = std::vsnprintf(name, sizeof name, row->format, arguments);
    if (length < 0 || static_cast<size_t>(length) > kMaxFormattedName)
        return {};
    std::string path = base + name;
    if (*PathFindExtensionA(path.c_str()) == '\0' && row->extension != nullptr)
        path += row->extension;
    return path.size() < MAX_PATH ? path : std::string();
}

// The program ships its own effect files in "shader" beside the executable,
// and they come before the game data's: a player's data holds effects
// compiled for another platform, which the effect layer cannot run. The
// kind's fallbacks are tried there too, so our ".fx" beats the data's ".fxo".
bool FormatOwnEffectPath(char* out, const AssetKind* row, va_list arguments)
{
    if (row->kind != kAssetShader && row->kind != kAssetShaderSource)
        return false;
    const std::string folder = platform::Utf8ToCp932(platform::ExecutableFolder()) + "\\";
    for (; row != nullptr; row = row->fallback >= 0 ? FindKind(row->fallback) : nullptr) {
        va_list copy;
        va_copy(copy, arguments);
        const std::string path = FormatBelow(folder, row, copy);
        va_end(copy);
        if (!path.empty() && FindDataFile(path.c_str(), nullptr, nullptr)) {
            std::memcpy(out, path.c_str(), path.size() + 1);
            return true;
        }
    }
    return false;
}

} // namespace

char* FormatDataPath(char* out, int kind, va_list arguments)
{
    const AssetKind* row = FindKind(kind);
    if (row == nullptr || out == nullptr)
        return nullptr;
    if (FormatOwnEffectPath(out, row, arguments))
        return out;
    va_list fallbackArguments;
    va_copy(fallbackArguments, arguments);
    // No log line for a path too long: the log's own path is made here.
    const std::string path = FormatBelow(GetDataPathBase(row->base), row, arguments);
    char* result = nullptr;
    if (!path.empty()) {
        std::memcpy(out, path.c_str(), path.size() + 1);
        result = out;
        if (row->fallback >= 0 && !FindDataFile(out, nullptr, nullptr))
            result = FormatDataPath(out, row->fallback, fallbackArguments);
    }
    va_end(fallbackArguments);
    return result;
}

char* BuildDataPath(char* out, int kind, ...)
{
    va_list arguments;
    va_start(arguments, kind);
    char* result = FormatDataPath(out, kind, arguments);
    va_end(arguments);
    return result;
}

char* MakeDataPath(int kind, ...)
{
    static char s_path[MAX_PATH];
    va_list arguments;
    va_start(arguments, kind);
    FormatDataPath(s_path, kind, arguments);
    va_end(arguments);
    return s_path;
}

bool FindDataFile(const char* name, FindRecord* record, int* fromArchive)
{
    if (name == nullptr)
        return false;
    const std::string path = IsAbsoluteDataPath(name) ? std::string(name) : GetDataPathBase(kBaseProgram) + name;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(path.c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        FindClose(find);
        if (record != nullptr) {
            record->path = path;
            record->sizeLow = data.nFileSizeLow;
            record->sizeHigh = data.nFileSizeHigh;
            record->attributes = data.dwFileAttributes;
            record->creationTime = data.ftCreationTime;
            record->lastAccessTime = data.ftLastAccessTime;
            record->lastWriteTime = data.ftLastWriteTime;
        }
        if (fromArchive != nullptr)
            *fromArchive = 0;
        return true;
    }
    FindRecord archiveRecord;
    const bool found = g_PackSet.Find(&archiveRecord, name);
    if (record != nullptr)
        *record = std::move(archiveRecord);
    if (fromArchive != nullptr)
        *fromArchive = 1;
    return found;
}
