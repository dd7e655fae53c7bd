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

char* FormatDataPath(char* out, int kind, va_list arguments)
{
    const AssetKind* row = FindKind(kind);
    if (row == nullptr || out == nullptr)
        return nullptr;
    va_list fallbackArguments;
    va_copy(fallbackArguments, arguments);

    char name[kMaxFormattedName + 1];
    const int length = std::vsnprintf(name, sizeof name, row->format, arguments);
    std::string path = GetDataPathBase(row->base);
    if (length >= 0 && static_cast<size_t>(length) <= kMaxFormattedName) {
        path += name;
        if (*PathFindExtensionA(path.c_str()) == '\0' && row->extension != nullptr)
            path += row->extension;
    }
    // No log line for a path too long: the log's own path is made here.
    char* result = nullptr;
    if (length >= 0 && static_cast<size_t>(length) <= kMaxFormattedName && path.size() < MAX_PATH) {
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
