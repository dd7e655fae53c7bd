// The save record: a fixed header and the data part, the growable byte buffer
// that every save writer appends its block to (the "SCR " block, then the
// party block), in order and with no separator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/win32/Clock.h"
#include "platform/win32/Types.h"

// The first 136 bytes of a save image, little-endian.
struct SaveHeader {
    uint32_t size = sizeof(SaveHeader); // in a written image: the whole image's length
    uint32_t version = 1;               // never checked on reading
    char title[64] = {};                // shown in the slot lists
    char script[32] = {};               // the script to run on loading
    char label[32] = {};                // where in it loading resumes
};
static_assert(sizeof(SaveHeader) == 136, "the header is written as it is in memory");

// All 136 bytes zero: what an unreadable or empty slot shows.
inline SaveHeader ZeroSaveHeader()
{
    SaveHeader header;
    header.size = 0;
    header.version = 0;
    return header;
}

struct SaveData {
    SaveHeader header;
    std::vector<BYTE> data;
    // {offset, size} of each block pushed into `data` (the script block, then
    // the party block). Memory only: empty after a load.
    std::vector<std::pair<int32_t, int32_t>> chunks;
    // When the game state it holds was taken (local time): the push, or the
    // save time of the slot it was loaded from. A slot written from the
    // record is dated by it, since that is the state the slot holds.
    SYSTEMTIME taken{};
};

// The last pushed or loaded game (record 0) and the suspend record (1).
extern SaveData g_SaveData;
extern SaveData g_SaveDataAlt;
SaveData& GetSaveData();

// Appends n bytes to the data part of the save being built.
void AppendSaveData(SaveData* save, const void* bytes, size_t n);

// Copies the text into a header field, cut to leave room for its NUL.
template <size_t N>
void CopySaveText(char (&field)[N], const char* text)
{
    size_t i = 0;
    for (; text != nullptr && text[i] != '\0' && i + 1 < N; ++i)
        field[i] = text[i];
    for (; i < N; ++i)
        field[i] = '\0';
}
