/*
 * Moves whole files between memory and the disk or the mounted archives. ReadDataFile lets
 * FindDataFile choose the source; the text and compressed readers take the new buffer it allocates
 * and free it once they have converted the contents. The compressed writer packs first and passes
 * the block to WriteDataFile. Byte counts handed back are zeroed at the start, so they read 0
 * after a failure to find or read the file.
 */
#include "engine/files/DataFile.h"

#include <algorithm>

#include "engine/files/DataPath.h"
#include "engine/files/File.h"
#include "engine/system/Log.h"
#include "engine/files/PakSet.h"
#include "engine/files/ZFBlock.h"
#include "platform/os/Files.h"
#include "platform/os/PathResolver.h"
#include "platform/win32/Memory.h"

void* ReadDataFile(const char* path, DWORD* count, DWORD maximum, void* buffer)
{
    if (count != nullptr)
        *count = 0;
    FindRecord record;
    int fromArchive = 0;
    if (path == nullptr || !FindDataFile(path, &record, &fromArchive)) {
        LogPrintf("File not found. : %s", path != nullptr ? path : "(null)");
        return nullptr;
    }
    DWORD wanted = maximum;
    void* allocated = nullptr;
    if (buffer == nullptr) {
        // The byte count is a DWORD, so a file of 4 GB or more can only be read in part, with a
        // maximum.
        if (record.sizeHigh != 0 && maximum == 0) {
            LogPrintf("ReadDataFile: %s is too large to read whole", path);
            return nullptr;
        }
        // With maximum 100, a file of 40 bytes gives 40 and one of 500 gives 100. A file of 4 GB
        // and 10 bytes has sizeLow 10, and the test of sizeHigh keeps that from passing for its
        // size.
        wanted = maximum == 0 || (record.sizeHigh == 0 && record.sizeLow < maximum) ? record.sizeLow : maximum;
        allocated = LocalAlloc(LMEM_FIXED, wanted);
        if (allocated == nullptr)
            return nullptr;
        buffer = allocated;
    }

    DWORD read = 0;
    bool ok = false;
    if (fromArchive) {
        ok = g_PackSet.Read(path, buffer, wanted, &read);
    } else {
        _CFile file;
        // Opens the path FindDataFile settled on, which has the program folder in front when the
        // name was relative; the archives take the name as given.
        ok = file.Open(record.path.c_str(), GENERIC_READ, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL) &&
             file.Read(buffer, wanted, &read);
    }
    if (!ok) {
        LogPrintf("ReadDataFile: cannot read %s", path);
        // Null when the caller brought the buffer, and LocalFree ignores null, so the caller's
        // memory is never freed here.
        LocalFree(allocated);
        return nullptr;
    }
    if (count != nullptr)
        *count = read;
    return buffer;
}

std::string ReadDataFileText(const char* path)
{
    DWORD count = 0;
    void* data = ReadDataFile(path, &count, 0, nullptr);
    if (data == nullptr)
        return {};
    // Built with the count because the buffer has no closing zero and may hold zero bytes.
    std::string text(static_cast<const char*>(data), count);
    LocalFree(data);
    return text;
}

bool WriteDataFile(const char* path, const void* buffer, DWORD count)
{
    if (path == nullptr)
        return false;
    if (platform::WriteFileAtomically(platform::ResolveGamePath(path), buffer, buffer != nullptr ? count : 0))
        return true;
    LogPrintf("WriteDataFile: cannot write %s", path);
    return false;
}

bool WriteCompressedDataFile(const char* path, const void* data, DWORD count, int level)
{
    DWORD blockLength = 0;
    // Levels below -1 become -1, zlib's default: -5 turns into -1, while 9 stays 9.
    void* block = ZCompressBlock(std::max(level, -1), data, count, &blockLength);
    if (block == nullptr)
        return false;
    const bool ok = WriteDataFile(path, block, blockLength);
    LocalFree(block);
    return ok;
}

void* ReadCompressedDataFile(const char* path, DWORD* length)
{
    if (length != nullptr)
        *length = 0;
    DWORD size = 0;
    void* raw = ReadDataFile(path, &size, 0, nullptr);
    if (raw == nullptr)
        return nullptr;
    // Anything shorter than the block header is not handed to the unpacker and gives null.
    void* image = size >= kZFHeaderSize ? ZUncompressBlock(raw, size, nullptr, length) : nullptr;
    LocalFree(raw);
    return image;
}
