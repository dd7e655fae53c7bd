// Which choices the player has taken in each select menu of each script,
// kept in save number 901: a record count, then per script its name with a
// NUL, a select count, and per select a value count and the values (in the
// order they were first taken).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/Types.h"

struct SelectRecord {
    std::string script; // file name without folder and extension
    std::vector<std::vector<int32_t>> selects;
};

class SelectRecordList {
public:
    // Replaces the records with the file's bytes; damaged bytes are refused
    // with a log line and leave the list empty.
    bool Parse(const BYTE* data, size_t size);
    std::vector<BYTE> Serialize() const;

    // Adds the value to the script's select (matched without regard to
    // letter case), growing the record; false when it was there already.
    bool Add(const char* script, int select, int32_t value);

    void Clear() { records.clear(); }

    std::vector<SelectRecord> records;
    bool loaded = false; // the file was read (or found missing) this run
};

// Select numbers above this are refused, so that a stray number cannot make
// a record of millions of entries.
constexpr int kMaxSelectNumber = (1 << 16) - 1;

extern SelectRecordList g_SelectRecords;

// Empties the list and reads the file; false when it cannot be read or is
// damaged. An empty file is an empty list.
bool LoadSelectRecords(const char* path);
// Writes the whole list to the file.
bool SaveSelectRecords(const char* path);

// Stores a choice taken in select `select` of the script, reading save 901
// on the first use, and writes the file when the choice is new. False when
// the file cannot be read (tried again next time), the select number is
// negative or beyond kMaxSelectNumber, or the write fails.
bool RecordSelectChoice(const char* script, int select, int32_t value);
