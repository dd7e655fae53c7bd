// Which message pages of each script the player has read (skip of read
// text), kept in save number 900: a record count, then per script its name
// with a NUL, a byte count and the page bits (page p is bit p % 8 of byte
// p / 8).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/win32/Types.h"

struct ReadPageRecord {
    std::string script; // file name without folder and extension
    std::vector<BYTE> pages;
};

class ReadPageList {
public:
    // Replaces the records with the file's bytes; damaged bytes are refused
    // with a log line and leave the list empty.
    bool Parse(const BYTE* data, size_t size);
    std::vector<BYTE> Serialize() const;

    // Sets the page's bit in the script's record (matched without regard to
    // letter case), growing it zero-filled; whether it was set before.
    bool Mark(const char* script, int page);

    void Clear();

    std::vector<ReadPageRecord> records;
    bool changed = false; // a page was marked since the file was last written
    bool loaded = false;  // the file was read (or found missing) this run
};

// Pages above this number are refused: the bits of a page number near the
// int32 limit would take hundreds of megabytes.
constexpr int kMaxReadPage = (1 << 20) - 1;

extern ReadPageList g_ReadPages;

// Empties the list and reads the file; false when it cannot be read or is
// damaged. An empty file is an empty list.
bool LoadRecords(const char* path);
// Writes the whole list to the file.
bool SerializeRecords(const char* path);
// Writes save 900 when a page was marked since the last write; false when
// there was nothing to write or the write failed.
bool SaveRecords();

// Marks page `page` of the script read, reading save 900 on the first use.
// False, with the page left unmarked, when the file cannot be read (it is
// tried again next time) or the page is negative or beyond kMaxReadPage.
// `wasRead` receives whether the page had been read before.
bool MarkPageRead(const char* script, int page, bool* wasRead);
