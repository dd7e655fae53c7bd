/*
 * Creates folders and reads and writes whole files, reporting failure through return values. Both
 * writers make the parent folder, pass their descriptor to WriteAllAndClose, which closes it
 * whatever happens, and then sync the folder. They differ in how the name appears: one renames a
 * finished temporary file into place, the other creates the path itself and removes it on failure.
 */
#include "platform/os/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace platform {
namespace {

std::atomic<WriteStep> g_writeFault{WriteStep::kNone};

bool Faulty(WriteStep step) { return g_writeFault.load() == step; }

// Writes every byte, flushes them to disk and closes the file; false when any
// of that failed.
bool WriteAllAndClose(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    size_t written = 0;
    bool ok = true;
    while (written < size) {
        if (Faulty(WriteStep::kWrite) && written >= size / 2) {
            ok = false;
            break;
        }
        // With the write fault set and 10 bytes to write, the first chunk is 5 bytes and the next
        // pass stops at the check above.
        const size_t chunk = Faulty(WriteStep::kWrite) ? std::max<size_t>(size / 2, 1) - written : size - written;
        ssize_t n = write(fd, bytes + written, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<size_t>(n);
    }
    ok = ok && !Faulty(WriteStep::kFlush) && fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even when an earlier
    // step failed.
    return (close(fd) == 0) && ok;
}

// Makes a file's creation or renaming in the folder durable.
void SyncFolder(const std::string& folder)
{
    // Best effort: the file is already in place, so a folder that cannot be opened or synced does
    // not fail the write.
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

} // namespace

bool CreateFolders(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Asks for the final state, so a folder that already existed counts as success and a plain
    // file of that name does not.
    return std::filesystem::is_directory(folder, error);
}

std::string ParentFolder(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size)
{
    const std::string folder = ParentFolder(path);
    if (!CreateFolders(folder))
        return false;
    std::string temp = path + ".XXXXXX";
    // mkstemp replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = Faulty(WriteStep::kOpen) ? -1 : mkstemp(name.data());
    if (fd < 0)
        return false;
    // mkstemp creates the file readable by its owner only, and the rename would carry that mode
    // over.
    fchmod(fd, 0644);

    bool ok = WriteAllAndClose(fd, data, size);
    ok = ok && !Faulty(WriteStep::kRename) && std::rename(name.data(), path.c_str()) == 0;
    if (!ok) {
        unlink(name.data());
        return false;
    }
    SyncFolder(folder); // makes the rename itself durable
    return true;
}

void SetWriteFaultForTesting(WriteStep step) { g_writeFault = step; }

bool WriteNewFile(const std::string& path, const void* data, size_t size)
{
    const std::string folder = ParentFolder(path);
    if (!CreateFolders(folder))
        return false;
    // O_EXCL makes the existence check and the creation one step. An existing file fails here, so
    // the unlink below only removes a file made by this call.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    if (!WriteAllAndClose(fd, data, size)) {
        unlink(path.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path, size_t maxSize, ReadFailure* failure)
{
    ReadFailure ignored;
    ReadFailure& why = failure != nullptr ? *failure : ignored;
    why = ReadFailure::kNone;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        why = errno == ENOENT ? ReadFailure::kMissing : ReadFailure::kUnreadable;
        return std::nullopt;
    }
    std::string contents;
    char buffer[65536];
    size_t n;
    bool tooLarge = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Checked before appending, so contents never outgrow maxSize; a file of exactly maxSize
        // bytes passes.
        if (contents.size() + n > maxSize) {
            tooLarge = true;
            break;
        }
        contents.append(buffer, n);
    }
    // fread returns 0 both at the end and on an error, and only ferror, asked before fclose, tells
    // them apart.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge || failed) {
        why = tooLarge ? ReadFailure::kTooLarge : ReadFailure::kUnreadable;
        return std::nullopt;
    }
    return contents;
}

} // namespace platform
