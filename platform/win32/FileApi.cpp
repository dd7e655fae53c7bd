/*
 * Carries out Win32 file, search, volume and disk-space calls with POSIX ones. Names from the
 * caller pass through ResolveGamePath to become disk paths, and failures are translated from errno
 * into the thread's last error. Open files and searches are kernel objects behind handles, and
 * each call on a handle first checks that it is the right kind. A search collects its matches when
 * it starts; later calls step through that list or open an entry relative to the folder the search
 * holds open.
 */
#include "platform/win32/FileApi.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/Files.h"
#include "platform/os/PathResolver.h"
#include "platform/os/TextEncoding.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/LastError.h"
#include "platform/win32/Strings.h"

namespace {

// Owns the descriptor: destroying the object closes it, so nothing else may close fd.
struct FileObject : platform::KernelObject {
    explicit FileObject(int descriptor) : fd(descriptor) {}
    ~FileObject() override { close(fd); }
    int fd;
};

// A search keeps its folder open, so that the files it found open relative
// to it (OpenFoundFile) without their path being looked up again.
struct FindObject : platform::KernelObject {
    ~FindObject() override
    {
        if (folder != nullptr)
            closedir(folder);
    }
    // AT_FDCWD goes with searches that store a whole path in diskNames, so openat works for both
    // kinds of search.
    int FolderDescriptor() const { return folder != nullptr ? dirfd(folder) : AT_FDCWD; }

    DIR* folder = nullptr; // null for a search without wildcards
    // Runs parallel to diskNames: entry i of both describes the same file, so they must grow
    // together.
    std::vector<WIN32_FIND_DATAA> found;
    // The names as on disk (UTF-8), relative to the folder; without a folder
    // the whole path.
    std::vector<std::string> diskNames;
    // Index of the entry FindNextFileA hands out next.
    size_t next = 0;
};

template <typename Object>
Object* FromHandle(HANDLE handle)
{
    // Null when the handle is of another kind, so a search handle passed to ReadFile ends as
    // ERROR_INVALID_HANDLE and is not misread as a file.
    return dynamic_cast<Object*>(platform::KernelObjectFromHandle(handle));
}

DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        // Covers errno values without a case above, such as EXDEV from a rename across file
        // systems.
        return ERROR_GEN_FAILURE;
    }
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// Answers -1 for an unknown disposition, which CreateFileA reports as an invalid parameter. Access
// with neither the read nor the write bit opens for reading.
int OpenFlags(DWORD access, DWORD disposition)
{
    int flags = O_CLOEXEC;
    const bool reads = (access & GENERIC_READ) != 0;
    const bool writes = (access & GENERIC_WRITE) != 0;
    flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW:
        // O_EXCL makes open fail with EEXIST when the file is there, which comes out as
        // ERROR_FILE_EXISTS.
        return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS:
        return flags | O_CREAT | O_TRUNC;
    case OPEN_EXISTING:
        return flags;
    case OPEN_ALWAYS:
        return flags | O_CREAT;
    case TRUNCATE_EXISTING:
        return flags | O_TRUNC;
    default:
        return -1;
    }
}

FILETIME ToFileTime(const timespec& time)
{
    constexpr uint64_t kSecondsFrom1601To1970 = 11644473600ULL;
    // FILETIME counts 100 ns ticks from 1601. 1.5 s after the start of 1970 gives (1 +
    // 11644473600) * 10000000 + 5000000 = 116444736015000000. A time before 1970 has a negative
    // tv_sec, which wraps in the cast and comes right again in the addition.
    const uint64_t ticks = (static_cast<uint64_t>(time.tv_sec) + kSecondsFrom1601To1970) * 10000000ULL +
                           static_cast<uint64_t>(time.tv_nsec) / 100;
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

timespec FromFileTime(const FILETIME& time)
{
    constexpr uint64_t kSecondsFrom1601To1970 = 11644473600ULL;
    const uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    timespec out{};
    // The reverse of ToFileTime: 116444736015000000 gives 11644473601 whole seconds, less the
    // offset 1, and the remaining 5000000 ticks become 500000000 ns. Subtracting as signed values
    // keeps dates before 1970 negative.
    out.tv_sec = static_cast<time_t>(ticks / 10000000ULL) - static_cast<time_t>(kSecondsFrom1601To1970);
    out.tv_nsec = static_cast<long>(ticks % 10000000ULL) * 100;
    return out;
}

// Linux keeps no creation time in stat; the last write stands in for it.
// `path` is relative to the folder descriptor (or AT_FDCWD).
bool FillFindData(int folder, const char* path, const std::string& cp932Name, WIN32_FIND_DATAA* data)
{
    struct stat info;
    // A name of MAX_PATH bytes or more would leave no room for its terminator. Links are followed,
    // so a link to a folder counts as a folder, and one whose target is gone is left out.
    if (cp932Name.size() >= MAX_PATH || fstatat(folder, path, &info, 0) != 0)
        return false;
    *data = {};
    data->dwFileAttributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    data->ftCreationTime = ToFileTime(info.st_mtim);
    data->ftLastAccessTime = ToFileTime(info.st_atim);
    data->ftLastWriteTime = ToFileTime(info.st_mtim);
    const uint64_t size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
    // The size is split into two 32-bit halves: 5368709120 bytes give high 1 and low 1073741824.
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    std::memcpy(data->cFileName, cp932Name.c_str(), cp932Name.size() + 1);
    return true;
}

struct Match {
    WIN32_FIND_DATAA data;
    std::string diskName;
};

// A name without an extension also matches as if it ended in a dot, so
// that "*.*" and "*." find it, as Windows searches do.
bool MatchesSearch(std::string_view pattern, const std::string& name)
{
    if (MatchWildcard(pattern, name))
        return true;
    // For "README" and the pattern "*.*" the first test fails for want of a dot, and the second
    // tries "README.".
    return name.find('.') == std::string::npos && MatchWildcard(pattern, name + ".");
}

// Every entry of the folder whose name (as CP932) matches the pattern.
// Names with no CP932 form cannot be named by the game and are left out.
void FindMatches(DIR* dir, std::string_view pattern, std::vector<Match>* found)
{
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const std::string name = platform::Utf8ToCp932(entry->d_name);
        // The name is converted to CP932 and back; if the result differs from the disk's bytes,
        // the conversion lost something and the game could not name the file.
        if (platform::Cp932ToUtf8(name) != entry->d_name || !MatchesSearch(pattern, name))
            continue;
        Match match{{}, entry->d_name};
        // Looked up relative to the open folder. An entry that vanished since readdir, or whose
        // name is too long, is skipped without failing the search.
        if (FillFindData(dirfd(dir), entry->d_name, name, &match.data))
            found->push_back(std::move(match));
    }
}

bool NameOrder(const Match& a, const Match& b)
{
    const size_t aLength = std::strlen(a.data.cFileName);
    const size_t bLength = std::strlen(b.data.cFileName);
    // readdir gives no particular order, so results are sorted. Names the first comparison calls
    // equal, possible where the disk tells case apart, fall back to byte order, which keeps the
    // order the same from run to run.
    if (int order = CompareCp932NoCase(a.data.cFileName, aLength, b.data.cFileName, bLength); order != 0)
        return order < 0;
    return std::strcmp(a.data.cFileName, b.data.cFileName) < 0;
}

// A descriptor of a file that is no folder, as a file handle.
HANDLE FileHandle(int fd)
{
    // Reads errno, so it must be called directly on the result of open or openat. It takes the
    // descriptor over and closes it on failure.
    if (fd < 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    struct stat info;
    // On Linux open succeeds on a folder when only reading is asked for, so folders are turned
    // away here.
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return new FileObject(fd);
}

// Repeats one read or write call until the whole count moved. A call that
// moves nothing is the end of the file for reads, a full disk for writes.
template <typename Step>
BOOL TransferAll(HANDLE handle, DWORD count, LPDWORD moved, bool endIsSuccess, Step step)
{
    // Set before anything can fail, so an invalid handle leaves a count of 0. A request for 0
    // bytes succeeds without a system call.
    if (moved != nullptr)
        *moved = 0;
    auto* file = FromHandle<FileObject>(handle);
    if (file == nullptr)
        return Fail(ERROR_INVALID_HANDLE);
    DWORD total = 0;
    while (total < count) {
        // The step gets the bytes already moved and continues from there. Reading 100 bytes from a
        // 60-byte file moves 60, then 0: the read succeeds with a count of 60.
        const ssize_t n = step(file->fd, total);
        // A signal arrived before any byte moved, so the same step is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Fail(ErrorFromErrno(errno));
        if (n == 0) {
            if (endIsSuccess)
                break;
            return Fail(ERROR_DISK_FULL);
        }
        total += static_cast<DWORD>(n);
        // Updated after each step, so a failure part of the way still tells the caller how much
        // went through.
        if (moved != nullptr)
            *moved = total;
    }
    return TRUE;
}

} // namespace

// Share mode, security attributes, file attributes and the template handle are ignored. A new file
// gets mode 0644, less the process's umask.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD, HANDLE)
{
    const int flags = OpenFlags(access, disposition);
    if (name == nullptr || flags < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    return FileHandle(open(platform::ResolveGamePath(name).c_str(), flags, 0644));
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD read, OVERLAPPED*)
{
    return TransferAll(handle, count, read, true,
                       [&](int fd, DWORD done) { return ::read(fd, static_cast<char*>(buffer) + done, count - done); });
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD count, LPDWORD written, OVERLAPPED*)
{
    return TransferAll(handle, count, written, false, [&](int fd, DWORD done) {
        return ::write(fd, static_cast<const char*>(buffer) + done, count - done);
    });
}

BOOL SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod)
{
    auto* file = FromHandle<FileObject>(handle);
    if (file == nullptr)
        return Fail(ERROR_INVALID_HANDLE);
    // FILE_END is the highest method, so anything above it is unknown.
    if (moveMethod > FILE_END)
        return Fail(ERROR_INVALID_PARAMETER);
    const int whence = moveMethod == FILE_BEGIN ? SEEK_SET : moveMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    const off_t position = lseek(file->fd, distance.QuadPart, whence);
    // lseek answers EINVAL for a target before the start of the file, which has its own Win32
    // error. Seeking past the end is allowed and does not lengthen the file by itself.
    if (position < 0)
        return Fail(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ErrorFromErrno(errno));
    if (newPosition != nullptr)
        newPosition->QuadPart = position;
    return TRUE;
}

DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh)
{
    auto* file = FromHandle<FileObject>(handle);
    struct stat info;
    if (file == nullptr || fstat(file->fd, &info) != 0) {
        SetLastError(file == nullptr ? ERROR_INVALID_HANDLE : ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    const auto size = static_cast<uint64_t>(info.st_size);
    // Without sizeHigh the caller gets just the low 32 bits of the size.
    if (sizeHigh != nullptr)
        *sizeHigh = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size);
}

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data)
{
    if (pattern == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string_view text(pattern);
    const size_t nameAt = platform::FileNameOffset(text);
    const std::string_view namePattern = text.substr(nameAt);
    auto* find = new FindObject;
    std::vector<Match> matches;
    // Without a wildcard the search is a lookup of one path, with no folder opened and at most one
    // match.
    if (namePattern.find_first_of("*?") == std::string_view::npos) {
        std::string path = platform::ResolveGamePath(text);
        const size_t slash = path.find_last_of('/');
        Match match{{}, std::move(path)};
        // Cut from diskName because path has been moved from. The name reported is therefore the
        // last part of the resolved path, not the text the caller passed.
        const std::string name = slash == std::string::npos ? match.diskName : match.diskName.substr(slash + 1);
        if (!namePattern.empty() &&
            FillFindData(AT_FDCWD, match.diskName.c_str(), platform::Utf8ToCp932(name), &match.data))
            matches.push_back(std::move(match));
    } else {
        const std::string folder = nameAt == 0 ? std::string() : platform::ResolveGamePath(text.substr(0, nameAt));
        // A pattern without a folder part searches the working directory. A folder that cannot be
        // opened leaves no matches and so ends as ERROR_FILE_NOT_FOUND below.
        find->folder = opendir(folder.empty() ? "." : folder.c_str());
        if (find->folder != nullptr)
            FindMatches(find->folder, namePattern, &matches);
        std::sort(matches.begin(), matches.end(), NameOrder);
    }
    for (Match& match : matches) {
        find->found.push_back(match.data);
        find->diskNames.push_back(std::move(match.diskName));
    }
    if (find->found.empty()) {
        // Its destructor closes the folder if one was opened; the caller's data stays untouched.
        delete find;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *data = find->found[0];
    // Entry 0 has just been given out, so FindNextFileA starts at the second.
    find->next = 1;
    return find;
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data)
{
    auto* find = FromHandle<FindObject>(handle);
    if (find == nullptr || data == nullptr)
        return Fail(ERROR_INVALID_HANDLE);
    // The list was fixed when the search began, so files created or deleted since do not change
    // how many entries come back.
    if (find->next >= find->found.size())
        return Fail(ERROR_NO_MORE_FILES);
    *data = find->found[find->next++];
    return TRUE;
}

HANDLE OpenFoundFile(HANDLE handle, const WIN32_FIND_DATAA* found)
{
    auto* find = FromHandle<FindObject>(handle);
    if (find == nullptr || found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    // The caller's data is a copy, so the entry is found again by its exact name, wherever the
    // search has got to. A folder entry fails in FileHandle with ERROR_ACCESS_DENIED.
    for (size_t i = 0; i < find->found.size(); ++i)
        if (std::strcmp(find->found[i].cFileName, found->cFileName) == 0)
            return FileHandle(openat(find->FolderDescriptor(), find->diskNames[i].c_str(), O_RDONLY | O_CLOEXEC));
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

BOOL FindClose(HANDLE handle)
{
    // Checked first so that a file handle passed here by mistake is not closed.
    if (FromHandle<FindObject>(handle) == nullptr)
        return Fail(ERROR_INVALID_HANDLE);
    return CloseHandle(handle);
}

BOOL MakeSureDirectoryPathExists(LPCSTR path)
{
    if (path == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    const std::string_view text(path);
    const size_t nameAt = platform::FileNameOffset(text);
    // A bare file name has no folder to create. Otherwise only the part before the file name is
    // created, never the last part itself.
    if (nameAt == 0)
        return TRUE;
    if (!platform::CreateFolders(platform::ResolveGamePath(text.substr(0, nameAt))))
        return Fail(ERROR_PATH_NOT_FOUND);
    return TRUE;
}

BOOL GetVolumePathNameA(LPCSTR fileName, LPSTR volumePath, DWORD length)
{
    if (fileName == nullptr || volumePath == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string path = platform::ResolveGamePath(fileName);
    // The climb below works on absolute paths, so a relative one is first put behind the working
    // directory.
    if (path.empty() || path[0] != '/') {
        char folder[4096];
        if (getcwd(folder, sizeof folder) == nullptr)
            return Fail(ErrorFromErrno(errno));
        path = std::string(folder) + "/" + path;
    }
    // Up to the nearest folder that exists, then up while the parent is on
    // the same file system.
    struct stat info;
    // Leaves info describing the nearest existing folder, whose device number the next loop
    // compares with each parent's.
    while (stat(path.c_str(), &info) != 0 && path != "/")
        path = platform::ParentFolder(path);
    while (path != "/") {
        const std::string parent = platform::ParentFolder(path);
        struct stat above;
        // A change of device marks a mount point. With a disk mounted at /mnt/d, the path
        // /mnt/d/game/save climbs to /mnt/d and stops, as /mnt is on another device.
        if (stat(parent.c_str(), &above) != 0 || above.st_dev != info.st_dev)
            break;
        path = parent;
    }
    const std::string volume = platform::Utf8ToCp932(path == "/" ? path : path + "/");
    // The terminator needs a byte as well: "/mnt/d/" has 7 characters and takes a length of at
    // least 8.
    if (volume.size() >= length)
        return Fail(ERROR_MORE_DATA);
    std::memcpy(volumePath, volume.c_str(), volume.size() + 1);
    return TRUE;
}

BOOL GetDiskFreeSpaceExA(LPCSTR directory, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                         ULARGE_INTEGER* totalFree)
{
    struct statvfs disk;
    if (directory == nullptr || statvfs(platform::ResolveGamePath(directory).c_str(), &disk) != 0)
        return Fail(directory == nullptr ? ERROR_INVALID_PARAMETER : ErrorFromErrno(errno));
    // Block counts are in units of f_frsize, and widening before the multiplication keeps large
    // disks from overflowing.
    const auto bytes = [&](fsblkcnt_t blocks) { return static_cast<ULONGLONG>(blocks) * disk.f_frsize; };
    if (freeToCaller != nullptr)
        freeToCaller->QuadPart = bytes(disk.f_bavail);
    if (total != nullptr)
        total->QuadPart = bytes(disk.f_blocks);
    if (totalFree != nullptr)
        totalFree->QuadPart = bytes(disk.f_bfree);
    return TRUE;
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags)
{
    if (from == nullptr || to == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string target = platform::ResolveGamePath(to);
    struct stat existing {};
    // rename replaces an existing target by itself, so without the replace flag the target has to
    // be looked for first. No other flag is considered.
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0 && stat(target.c_str(), &existing) == 0)
        return Fail(ERROR_FILE_EXISTS);
    if (std::rename(platform::ResolveGamePath(from).c_str(), target.c_str()) != 0)
        return Fail(ErrorFromErrno(errno));
    return TRUE;
}

BOOL SetFileTime(HANDLE handle, const FILETIME* creation, const FILETIME* access, const FILETIME* write)
{
    (void)creation; // Linux keeps no creation time
    auto* file = FromHandle<FileObject>(handle);
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // futimens expects the access time first, then the write time. UTIME_OMIT leaves a time as it
    // is, so a null argument changes nothing.
    timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (access != nullptr)
        times[0] = FromFileTime(*access);
    if (write != nullptr)
        times[1] = FromFileTime(*write);
    if (futimens(file->fd, times) != 0)
        return Fail(ErrorFromErrno(errno));
    return TRUE;
}

BOOL DeleteFileA(LPCSTR name)
{
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Removes files only: on Linux unlink refuses a folder with EISDIR, which becomes
    // ERROR_ACCESS_DENIED. A file still open elsewhere loses its name, but its handles go on
    // working until closed.
    if (unlink(platform::ResolveGamePath(name).c_str()) != 0)
        return Fail(ErrorFromErrno(errno));
    return TRUE;
}
