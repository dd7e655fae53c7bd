// One mounted PAK archive: its headers, its open file, and how its mount
// went. Opening checks everything the headers claim against the file, so a
// truncated or oversized archive is refused before anything is allocated.
#pragma once

#include <memory>
#include <string>

#include "engine/files/File.h"
#include "engine/files/PakDirectory.h"
#include "engine/files/PakFormat.h"
#include "engine/files/WholeInflate.h"

struct LocalDeleter {
    void operator()(void* memory) const;
};
using LocalBuffer = std::unique_ptr<uint8_t, LocalDeleter>;

struct PakArchive {
    PakHeader header;
    PakSecondHeader secondHeader;
    _CFile file;
    std::string name; // as mounted, for log lines
    uint64_t fileSize = 0;
    LocalBuffer directory; // inflated; the tree's names point into it

    // Mounts merge in mount order: `settled` is signalled once this archive
    // was merged or refused, and `failed` tells which.
    HANDLE settled = nullptr;
    bool failed = false;
    uint32_t batch = 0;

    uint64_t DirectoryStart() const { return uint64_t{header.secondHeaderOffset} + secondHeader.directoryOffset; }
    uint64_t DataStart() const { return DirectoryStart() + secondHeader.storedDirectorySize; }
    bool SeekTo(uint64_t position);
};

// Opens the archive and checks its headers. On failure: false, the Windows
// error in *error (11 for anything malformed) and a log line naming it.
bool OpenPakArchive(const char* path, PakArchive* archive, DWORD* error);

// Reads the directory, inflates it to exactly its stated size (kept in the
// archive) and parses it into a tree of its own. On failure: false, the error
// and a log line.
bool LoadPakDirectory(PakArchive& archive, uint16_t index, int mode, WholeInflater inflater, PakFolder* tree,
                      PakTotals* totals, DWORD* error);
