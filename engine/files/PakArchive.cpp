/*
 * Opens a PAK archive and turns its packed directory into a folder tree, in two steps.
 * OpenPakArchive reads both headers and checks their sizes against the file; LoadPakDirectory
 * relies on those checks when it allocates, inflates and parses, so it may only follow a
 * successful open. Both move the position of the archive's one file handle. A failure in either
 * logs the archive's name, sets *error and returns false.
 */
#include "engine/files/PakArchive.h"

#include <cstring>
#include <string>

#include "engine/system/Log.h"
#include "engine/files/ZStream.h"
#include "platform/win32/Memory.h"

namespace {

// Far beyond any real archive (some three million records), and small
// enough that a lying header cannot make us allocate gigabytes.
constexpr uint32_t kMaxDirectorySize = 256u << 20;
// Deflate's upper limit: a match yields at most 258 bytes and costs at least two bits, so one
// stored byte gives at most 4 * 258 bytes.
constexpr uint64_t kMaxInflateRatio = 1032;

// The result is false in every case, so a failed check can log, set the error and leave in one
// return statement.
bool Refuse(const PakArchive& archive, DWORD code, const char* why, DWORD* error)
{
    LogPrintf("PAK: %s: %s", archive.name.c_str(), why);
    *error = code;
    return false;
}

bool ReadExactly(_CFile& file, void* buffer, DWORD count)
{
    DWORD read = 0;
    // _CFile::Read counts a short read at the end of the file as a success, so only the comparison
    // of the counts catches a truncated file.
    return file.Read(buffer, count, &read) && read == count;
}

// The directory's stream must end at exactly its stated size.
bool InflateWithZlib(const uint8_t* stored, uint32_t storedSize, uint8_t* directory, uint32_t size)
{
    ZStream stream(0);
    uint32_t produced = 0;
    int result = stream.InitInflate(-15);
    if (result == Z_OK) {
        stream.SetBuffers(stored, storedSize, directory, size);
        result = stream.Flush(Z_FINISH, &produced);
    }
    // Both tests are needed: a stream that is too short ends properly but with fewer bytes, and
    // one that is too long fills the buffer without reaching its end.
    return result == Z_STREAM_END && produced == size;
}

// The first file of the tree whose stored data does not lie within the
// `dataSize` bytes after the directory, or null: an archive whose download
// stopped part-way keeps its directory whole and loses its data.
const PakEntry* FindDataPastTheEnd(const PakFolder& folder, uint64_t dataSize)
{
    for (const PakEntry& entry : folder) {
        if (entry.IsFolder()) {
            if (entry.children != nullptr)
                if (const PakEntry* found = FindDataPastTheEnd(*entry.children, dataSize))
                    return found;
            continue;
        }
        const PakRecord record = entry.Record();
        // Written without adding offset and size, which could wrap. With 100 data bytes, offset 90
        // and stored size 20, the test is 20 > 10, so the entry runs past the end. The first test
        // keeps the subtraction from going below zero.
        if (record.offset > dataSize || record.storedSize > dataSize - record.offset)
            return &entry;
    }
    return nullptr;
}

} // namespace

void LocalDeleter::operator()(void* memory) const { LocalFree(memory); }

bool PakArchive::SeekTo(uint64_t position)
{
    // The low word may turn negative as a LONG, but Seek takes it as unsigned because a high word
    // is passed: 0x180000000 travels as high 1 and low 0x80000000.
    LONG high = static_cast<LONG>(position >> 32);
    return file.Seek(static_cast<LONG>(position & 0xFFFFFFFF), FILE_BEGIN, &high);
}

bool OpenPakArchive(const char* path, PakArchive* archive, DWORD* error)
{
    archive->name = path;
    if (!archive->file.Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL)) {
        LogPrintf("PAK: %s: cannot open (error %lu)", path, static_cast<unsigned long>(archive->file.LastError()));
        *error = archive->file.LastError();
        return false;
    }
    DWORD sizeHigh = 0;
    const DWORD sizeLow = archive->file.GetSize(&sizeHigh);
    archive->fileSize = (uint64_t{sizeHigh} << 32) | sizeLow;

    uint8_t first[kPakHeaderSize];
    if (!ReadExactly(archive->file, first, sizeof first))
        return Refuse(*archive, ERROR_BAD_FORMAT, "the first header is cut short", error);
    archive->header = DecodePakHeader(first);
    if (std::memcmp(archive->header.magic, "PAK", 4) != 0 || archive->header.zeroWord != 0)
        return Refuse(*archive, ERROR_BAD_FORMAT, "not a PAK archive", error);

    uint8_t second[kPakSecondHeaderSize];
    if (!archive->SeekTo(archive->header.secondHeaderOffset) || !ReadExactly(archive->file, second, sizeof second))
        return Refuse(*archive, ERROR_BAD_FORMAT, "the second header is cut short", error);
    archive->secondHeader = DecodePakSecondHeader(second);

    const PakSecondHeader& header = archive->secondHeader;
    // Later code subtracts DataStart() from fileSize in unsigned arithmetic; this check is what
    // keeps that difference from wrapping.
    if (archive->DataStart() > archive->fileSize)
        return Refuse(*archive, ERROR_BAD_FORMAT, "the directory runs past the end of the file", error);
    // The product is taken in 64 bits, since a large stored size would overflow 32. A stored size
    // of 100 allows at most 100 * 1032 + 64 = 103264 bytes.
    if (header.directorySize > kMaxDirectorySize ||
        header.directorySize > uint64_t{header.storedDirectorySize} * kMaxInflateRatio + 64)
        return Refuse(*archive, ERROR_BAD_FORMAT, "the directory claims an impossible size", error);
    return true;
}

bool LoadPakDirectory(PakArchive& archive, uint16_t index, int mode, WholeInflater inflater, PakFolder* tree,
                      PakTotals* totals, DWORD* error)
{
    const PakSecondHeader& header = archive.secondHeader;
    LocalBuffer directory(static_cast<uint8_t*>(LocalAlloc(LMEM_FIXED, header.directorySize)));
    LocalBuffer stored(static_cast<uint8_t*>(LocalAlloc(LMEM_FIXED, header.storedDirectorySize)));
    if (directory == nullptr || stored == nullptr)
        return Refuse(archive, ERROR_OUTOFMEMORY, "no memory for the directory", error);
    if (!archive.SeekTo(archive.DirectoryStart()) ||
        !ReadExactly(archive.file, stored.get(), header.storedDirectorySize))
        return Refuse(archive, ERROR_BAD_FORMAT, "the directory cannot be read", error);

    // zlib runs when libdeflate is not selected or has failed, and starts again from the whole
    // stored stream, overwriting whatever the first attempt left in the buffer.
    const bool inflated = (inflater == WholeInflater::Libdeflate &&
                           InflateExactly(stored.get(), header.storedDirectorySize, directory.get(),
                                          header.directorySize)) ||
                          InflateWithZlib(stored.get(), header.storedDirectorySize, directory.get(),
                                          header.directorySize);
    // The packed copy has no further use; freeing it here keeps it from taking up memory while the
    // tree is built.
    stored.reset();
    if (!inflated)
        return Refuse(archive, ERROR_BAD_FORMAT, "the directory does not inflate to its stated size", error);

    const char* why = nullptr;
    uint64_t dataEnd = 0;
    if (!ParsePakDirectory(directory.get(), header.directorySize, header.rootCount, index, mode, archive.name.c_str(),
                            tree, totals, &dataEnd, &why))
        return Refuse(archive, ERROR_BAD_FORMAT, why, error);
    // Only a directory that points past the end is walked for the entry to
    // name, in tree order, among the entries kept.
    const uint64_t dataSize = archive.fileSize - archive.DataStart();
    // When dataEnd lies too far but no kept entry does, the result is null and the archive still
    // loads.
    const PakEntry* past = dataEnd > dataSize ? FindDataPastTheEnd(*tree, dataSize) : nullptr;
    if (past != nullptr) {
        LogPrintf("PAK: %s: the data of \"%s\" runs past the end of the file: the archive is cut short",
                  archive.name.c_str(), std::string(past->Name()).c_str());
        // The tree was already filled by the parse, so it is emptied to hand no entries of a
        // refused archive to the caller.
        tree->clear();
        *error = ERROR_BAD_FORMAT;
        return false;
    }
    // The archive takes over the inflated bytes, which therefore outlive this call; on the failure
    // paths above they are freed on return.
    archive.directory = std::move(directory);
    return true;
}
