/*
 * Turns a save record into one flat image and back, and moves that image to and from a packed
 * file. Writing builds the image, packs it to disk and then dates the file; reading unpacks the
 * file, parses it and hands back an emptied record on failure. The parsers check the given length
 * before they copy, since the bytes come from a file on the player's disk.
 */
#include "core/SaveFile.h"

#include <cstring>

#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/files/LittleEndian.h"
#include "engine/system/Log.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/FileTime.h"
#include "platform/win32/Memory.h"

namespace {

constexpr size_t kReservedImage = 2048;

template <size_t N>
void TerminateText(char (&field)[N])
{
    field[N - 1] = '\0';
}

} // namespace

std::vector<BYTE> BuildSaveImage(const SaveData& record)
{
    std::vector<BYTE> image;
    image.reserve(std::max(kReservedImage, kSaveImageDataOffset + record.data.size()));
    image.resize(kSaveImageDataOffset);
    std::memcpy(image.data(), &record.header, sizeof(SaveHeader));
    StoreLE32(image.data() + sizeof(SaveHeader), static_cast<uint32_t>(record.data.size()));
    image.insert(image.end(), record.data.begin(), record.data.end());
    // Done last because the header copied above still carries the record's own size. With 1000
    // data bytes the image is 136 + 4 + 1000 = 1140 bytes long, and 1140 goes into its first
    // field.
    StoreLE32(image.data(), static_cast<uint32_t>(image.size()));
    return image;
}

bool ParseSaveHeader(const BYTE* image, size_t length, SaveHeader* header)
{
    *header = ZeroSaveHeader();
    if (image == nullptr || length < sizeof(SaveHeader))
        return false;
    std::memcpy(header, image, sizeof(SaveHeader));
    TerminateText(header->title);
    TerminateText(header->script);
    TerminateText(header->label);
    return true;
}

bool ParseSaveImage(const BYTE* image, size_t length, SaveData* record)
{
    *record = SaveData{};
    record->header = ZeroSaveHeader();
    if (image == nullptr || length < kSaveImageDataOffset)
        return false;
    ParseSaveHeader(image, length, &record->header);
    const uint32_t stated = LoadLE32(image + sizeof(SaveHeader));
    // The check above keeps the subtraction from wrapping. A 200-byte image has room for 60 data
    // bytes: a stated 60 is copied, while 61 leaves the data empty and the header still usable.
    if (stated != 0 && stated <= length - kSaveImageDataOffset)
        record->data.assign(image + kSaveImageDataOffset, image + kSaveImageDataOffset + stated);
    return true;
}

std::string SaveSlotPath(int slot)
{
    char path[MAX_PATH];
    return BuildDataPath(path, kAssetSave, slot) != nullptr ? std::string(path) : std::string();
}

// Dates the file by the time its game state was taken, which the slot
// index reads back as the slot's time.
void StampSaveFile(const char* path, const SYSTEMTIME& taken)
{
    FILETIME local{};
    FILETIME utc{};
    // The record keeps local time but file times are UTC, hence two conversions. A time that does
    // not convert leaves the file with the date of its writing.
    if (!SystemTimeToFileTime(&taken, &local) || !LocalFileTimeToFileTime(&local, &utc))
        return;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE || !SetFileTime(file, nullptr, nullptr, &utc))
        LogPrintf("WriteSaveFile: cannot date %s", path);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

bool WriteSaveFile(const SaveData& record, const char* path)
{
    const std::vector<BYTE> image = BuildSaveImage(record);
    if (!WriteCompressedDataFile(path, image.data(), static_cast<DWORD>(image.size()), -1))
        return false;
    // Year 0 marks a record that was never given a time. Dating comes after the write because it
    // opens the finished file, and a failure there does not fail the save.
    if (record.taken.wYear != 0)
        StampSaveFile(path, record.taken);
    return true;
}

bool ReadSaveFile(const char* path, SaveData* record)
{
    record->data.reserve(kReservedImage);
    DWORD length = 0;
    void* image = ReadCompressedDataFile(path, &length);
    const bool ok = image != nullptr && ParseSaveImage(static_cast<const BYTE*>(image), length, record);
    if (image != nullptr && !ok)
        LogPrintf("ReadSaveFile: %s holds %u bytes, too few for a save", path, static_cast<unsigned>(length));
    if (!ok)
        *record = SaveData{};
    // Reached on success and failure alike; LocalFree accepts null, so a file that could not be
    // read needs no case of its own.
    LocalFree(image);
    return ok;
}
