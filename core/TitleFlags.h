// The data behind the title screen's gallery: the item names (each up to
// eight picture or script names joined by '+'), their balloon texts, the
// page sets, and which of the names the player has seen. The seen names are
// kept as a list in save slot 999 (scrambled), so that they survive a new
// data set; the story marks a picture seen whenever it shows one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Save slot of the flags file.
constexpr int kTitleFlagsSlot = 999;
// Names per gallery entry: one seen bit each.
constexpr int kTitleNamesPerEntry = 8;
// The names and balloon files' record size.
constexpr size_t kTitleTextRecordSize = 64;

class TitleFlags {
public:
    // Marks a name seen; saves the flags file when asked and the bit is new.
    // False for an empty name, one beginning with '*', or one no entry holds.
    bool SetSeen(const char* name, bool save);
    bool IsSeen(const char* name) const;
    // The entry exists and does not begin with '*'.
    bool HasEntry(int index) const;
    // The balloon text of an entry; empty when there is none.
    std::string GetBalloon(int index) const;
    // The selected page set's current page; -1 when no set is selected.
    int GetCurrentPage() const;

    // Reads a flags file's bytes (header and scrambled payload): false for
    // an unknown method or with no entries. Names that match no entry are
    // kept in the list, so a data set that lacks them does not lose them.
    bool ApplyFlagsFile(const uint8_t* data, size_t size);
    // Loads the flags file at the path (kept for every later save) and
    // writes it back under a new seed.
    bool LoadFlags(const char* path);
    // Writes the list with a new seed; false while nothing was seen or the
    // write failed.
    bool SaveFlags() const;

    std::string flagsPath;
    std::vector<uint8_t> seenList;     // seen names, each NUL-terminated, in order of first sighting
    std::vector<uint8_t> seenBits;     // per entry: bit k = the k-th name was seen
    std::vector<std::string> names;    // the gallery entries
    std::vector<std::string> balloons; // balloon texts by entry
    std::vector<int32_t> currentPage;  // per page set, from 1
    std::vector<int32_t> pageCount;    // per page set; -1 = the set has no pages
    uint32_t currentEntry = 0;         // the entry last given to _MeMenu

private:
    bool ListHas(const char* name) const;
    void AppendToList(const char* name);
};

extern TitleFlags g_TitleFlags;
// The selected page set; -1 while none is.
extern int32_t g_TitleMode;

// The records of a names or balloon file: each a NUL-terminated text of at
// most 63 bytes in 64; a trailing part of a record is ignored.
std::vector<std::string> ParseTitleTextRecords(const uint8_t* data, size_t size);
// The page-count file: one little-endian int32 per page set.
std::vector<int32_t> ParsePageCounts(const uint8_t* data, size_t size);
// The page file to load: by the edition and the add-on pictures present.
std::string TitlePageFileName();

// Loads the names, balloon, page and flags files; 1 when all four loaded.
// Each failure is logged and the next file is still read.
int LoadTitleData();

// The story marks every picture it shows.
bool SetTitleMeFlag(const char* name);

// The gallery's bits and the page sets. The script functions of the same
// meaning act only while a title exists (shell/title); these do not ask.
uint8_t GetSave99Flag(int index);
// Sets an entry's seen bits and saves the flags file.
void SetTitleEntryBits(int index, int value);
void SetTitleMode(int mode);
int GetTitleMode();
int GetTitlePage();
// The selected page set's page count and current page; nothing while no
// set is selected. A step wraps: back from 1 is the last page, on from the
// last is 1.
void SetSelectedPageCount(int pageMax);
void SetSelectedPage(int page);
void StepSelectedPage(int step);
