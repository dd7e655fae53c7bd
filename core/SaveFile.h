// Save files: the save image (header, data length, data) packed as one "ZF"
// block and written or read whole. Slot k is "save\save%03d.dat" in the
// documents folder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/SaveData.h"

// The header's 136 bytes and the 4-byte data length before the data.
constexpr size_t kSaveImageDataOffset = sizeof(SaveHeader) + 4;

// The image of a record: its header with `size` set to the image's length,
// the data length, the data.
std::vector<BYTE> BuildSaveImage(const SaveData& record);

// Reads the header at the start of an unpacked image; false when the image
// is shorter than a header. Header texts are cut at their last byte, so each
// ends in a NUL whatever the file holds.
bool ParseSaveHeader(const BYTE* image, size_t length, SaveHeader* header);

// Reads an unpacked image into the record (header, and data when the stated
// length fits in the image; else the data stays empty). An image too short
// for the header and the length is refused.
bool ParseSaveImage(const BYTE* image, size_t length, SaveData* record);

// The game path of a slot's file.
std::string SaveSlotPath(int slot);

// Packs and writes the record as the whole file: a failed write keeps the
// file that was there. The file is dated by the record's `taken` time.
bool WriteSaveFile(const SaveData& record, const char* path);
// False, with a log line naming the file, when it is missing, damaged or too
// short; the record is then emptied.
bool ReadSaveFile(const char* path, SaveData* record);
