// The PAK archive format (all numbers little-endian).
//
// First header, 16 bytes at offset 0: the magic "PAK" and a zero byte; at 4
// a uint16 P, the offset of the second header; at 10 a uint16 that must be 0.
// Second header, 24 bytes at P: at 0 a uint32 D, the directory's offset from
// P; at 8 the number of records at the root; at 12 the directory's size
// inflated; at 16 its size as stored, C.
// The directory is C bytes of raw deflate at P + D; the data area starts at
// P + D + C. Each record is 52 bytes and the name (CP932, without folders,
// ended by a zero byte); a folder's records follow it at once, depth first.
// Each file is a raw deflate stream at (data area + its offset).
#pragma once

#include <cstdint>

#include "engine/files/LittleEndian.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/Types.h"

constexpr uint32_t kPakHeaderSize = 16;
constexpr uint32_t kPakSecondHeaderSize = 24;
constexpr uint32_t kPakRecordSize = 52;
constexpr uint16_t kPakUsualSecondHeaderOffset = 16;
constexpr uint32_t kPakUsualDirectoryOffset = 24;

// Field offsets, shared by the reader and the tools that write archives.
namespace PakField {
constexpr int kMagic = 0;
constexpr int kSecondHeaderOffset = 4;
constexpr int kZeroWord = 10;

constexpr int kDirectoryOffset = 0;
constexpr int kRootCount = 8;
constexpr int kDirectorySize = 12;
constexpr int kStoredDirectorySize = 16;

constexpr int kOffset = 0;
constexpr int kSize = 8; // for a folder, the low 32 bits count its child records
constexpr int kStoredSize = 16;
constexpr int kAttributes = 24;
constexpr int kCreationTime = 28;
constexpr int kLastAccessTime = 36;
constexpr int kLastWriteTime = 44;
} // namespace PakField

struct PakHeader {
    char magic[4] = {'P', 'A', 'K', '\0'};
    uint16_t secondHeaderOffset = kPakUsualSecondHeaderOffset;
    uint16_t zeroWord = 0;
};

struct PakSecondHeader {
    uint32_t directoryOffset = kPakUsualDirectoryOffset;
    uint32_t rootCount = 0;
    uint32_t directorySize = 0;
    uint32_t storedDirectorySize = 0;
};

struct PakRecord {
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t storedSize = 0;
    uint32_t attributes = 0;
    FILETIME creationTime{};
    FILETIME lastAccessTime{};
    FILETIME lastWriteTime{};

    bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
};

inline FILETIME LoadFileTime(const uint8_t* at) { return {LoadLE32(at), LoadLE32(at + 4)}; }

inline PakHeader DecodePakHeader(const uint8_t* bytes)
{
    PakHeader header;
    for (int i = 0; i < 4; ++i)
        header.magic[i] = static_cast<char>(bytes[PakField::kMagic + i]);
    header.secondHeaderOffset = LoadLE16(bytes + PakField::kSecondHeaderOffset);
    header.zeroWord = LoadLE16(bytes + PakField::kZeroWord);
    return header;
}

inline PakSecondHeader DecodePakSecondHeader(const uint8_t* bytes)
{
    PakSecondHeader header;
    header.directoryOffset = LoadLE32(bytes + PakField::kDirectoryOffset);
    header.rootCount = LoadLE32(bytes + PakField::kRootCount);
    header.directorySize = LoadLE32(bytes + PakField::kDirectorySize);
    header.storedDirectorySize = LoadLE32(bytes + PakField::kStoredDirectorySize);
    return header;
}

inline PakRecord DecodePakRecord(const uint8_t* bytes)
{
    PakRecord record;
    record.offset = LoadLE64(bytes + PakField::kOffset);
    record.size = LoadLE64(bytes + PakField::kSize);
    record.storedSize = LoadLE32(bytes + PakField::kStoredSize);
    record.attributes = LoadLE32(bytes + PakField::kAttributes);
    record.creationTime = LoadFileTime(bytes + PakField::kCreationTime);
    record.lastAccessTime = LoadFileTime(bytes + PakField::kLastAccessTime);
    record.lastWriteTime = LoadFileTime(bytes + PakField::kLastWriteTime);
    return record;
}
