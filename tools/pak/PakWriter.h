// Writing PAK archives (the format is described in engine/PakFormat.h). The
// game only reads archives; this is for the pack tool, the sample build and
// tests that need archives of a given shape.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One entry to write: a file with its bytes, or a folder with its entries.
struct PakSource {
    std::string name; // CP932, without folders
    bool folder = false;
    std::string data;
    uint64_t lastWriteTime = 0; // a Windows file time; also the creation and last access times
    uint32_t attributes = 0;    // 0: the usual ones (folder 0x10, file 0x20)
    std::vector<PakSource> children;
};

inline PakSource MakePakFolder(std::string name)
{
    PakSource folder;
    folder.name = std::move(name);
    folder.folder = true;
    return folder;
}

inline PakSource MakePakFile(std::string name, std::string data, uint64_t lastWriteTime = 0)
{
    PakSource file;
    file.name = std::move(name);
    file.data = std::move(data);
    file.lastWriteTime = lastWriteTime;
    return file;
}

// An archive before it is put together: the directory as it inflates and
// the data area.
struct PakImage {
    uint32_t rootCount = 0;
    std::string directory;
    std::string data;
};

// Compression levels as zlib counts them.
constexpr int kPakDefaultLevel = 9;

// Records the entries depth first, in the order given, each file deflated
// into the data area. False (with the reason) when data cannot be packed.
bool BuildPakImage(const std::vector<PakSource>& root, int level, PakImage* image, std::string* error);

// The archive's bytes: both headers, the directory deflated, the data area.
bool AssemblePak(const PakImage& image, int level, std::string* archive, std::string* error);

// Builds, assembles and writes the archive (atomically: an archive that
// cannot be written whole leaves the old one).
bool WritePak(const std::string& path, const std::vector<PakSource>& root, int level, std::string* error);
