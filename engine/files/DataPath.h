// Data paths: every file the game reads or writes is named by an asset kind
// and a printf-style name (kAssetPicture with "frame.png" is a picture). The
// kind fixes the base folder, the sub-folder pattern, a default extension and
// a fallback kind. Paths are game paths (CP932, '\' between names): a base
// folder as Linux names it, then the rest as the data writes it.
#pragma once

#include <cstdarg>
#include <string>

#include "engine/files/AssetKinds.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/Types.h"

// Null until SetDataPathTable runs.
extern const AssetKind* g_DataPathTable;

// What FindDataFile and the archives' Find report.
struct FindRecord {
    // On disk the full name looked up; from an archive the entry's own name.
    std::string path;
    DWORD sizeLow = 0;
    DWORD sizeHigh = 0;
    DWORD attributes = 0;
    FILETIME creationTime{};
    FILETIME lastAccessTime{};
    FILETIME lastWriteTime{};
    // The archive search continued by a null name: the folder searched, the
    // pattern, and the name of the last match.
    std::string searchFolder;
    std::string searchPattern;
    std::string searchPosition;
};

// Installs the table and the documents sub-folder ("SorawataWorks\Tamaro").
void SetDataPathTable(const AssetKind* table, const char* subFolder);

// The folder a base of the table stands for, with its closing '\': the
// program folder, the documents folder and sub-folder, the temporary folder.
std::string GetDataPathBase(int base);

// True for names used as they are: absolute ('/') or drive-qualified (':').
// Any other name is relative to the program folder.
bool IsAbsoluteDataPath(const char* name);

// Formats the kind's path into `out` (MAX_PATH characters) and returns it;
// null without a table, for a kind not in it, or for a path too long. When
// the kind has a fallback and no file of the path exists (disk or archive),
// the fallback kind's path is returned instead, found or not.
char* FormatDataPath(char* out, int kind, va_list arguments);
char* BuildDataPath(char* out, int kind, ...);

// Formats into one static buffer, overwritten by every call (main thread
// only; workers use BuildDataPath). A kind not in the table leaves the buffer
// as it was.
char* MakeDataPath(int kind, ...);

// Looks the name up on disk (wildcards allowed), then in the mounted
// archives. *fromArchive is 0 for a disk hit, else 1 (also when not found).
bool FindDataFile(const char* name, FindRecord* record, int* fromArchive);
