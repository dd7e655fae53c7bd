// Files and folders by game path (CP932, '\' between names, any letter case;
// see platform/os/PathResolver.h for how such a path meets the disk).
#pragma once

#include "platform/win32/Sync.h"
#include "platform/win32/Types.h"

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;

// Share modes are accepted and ignored: Linux has no mandatory file locks.
constexpr DWORD FILE_SHARE_READ = 0x00000001;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

// 100-nanosecond steps since 1601-01-01 (UTC).
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};

struct OVERLAPPED;

// A folder is not a file: opening one fails with ERROR_ACCESS_DENIED.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);

// Reads until the count or the end of the file; ending early at the end of
// the file is a success.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, OVERLAPPED* overlapped);

// Writes the whole count or fails; `written` tells how far it got.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, OVERLAPPED* overlapped);

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);

// Sets the file's times; a null time stays as it is (Linux keeps no
// creation time, so that one is ignored).
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* access, const FILETIME* write);

// Deletes a file (never a folder).
BOOL DeleteFileA(LPCSTR name);

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
// Renames a file in one step; with MOVEFILE_REPLACE_EXISTING an existing
// target is replaced, else the move fails on it.
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);

// Wildcards ('*', '?') are allowed in the last name only. Matches come in
// name order (letters without case).
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE find);

// Opens for reading a file that the search found (by its cFileName), in the
// folder it searched, without looking that folder's path up again: reading
// many files of one folder costs one look-up, not one per file. Call before
// FindClose.
HANDLE OpenFoundFile(HANDLE find, const WIN32_FIND_DATAA* found);

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};

// The folder where the file system holding the path is mounted, with a
// closing separator ("/" for the root; Windows gives a drive root, "C:\").
// A path that does not exist yet is held by the file system of the nearest
// folder above it that does.
BOOL GetVolumePathNameA(LPCSTR fileName, LPSTR volumePath, DWORD length);
// The bytes of the file system holding the folder: free for this user, in
// all, and free in all (the last two may be null).
BOOL GetDiskFreeSpaceExA(LPCSTR directory, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                         ULARGE_INTEGER* totalFree);

// Creates every folder of the path up to its last '\' (what follows it is a
// file name).
BOOL MakeSureDirectoryPathExists(LPCSTR path);
