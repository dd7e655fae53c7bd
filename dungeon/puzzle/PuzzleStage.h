// Puzzle stages: hand-made single-room floors written as INI text in the
// player's edit folder, with [text], [map], [unit], [status] and [condition]
// sections.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PuzzleCell {
    int32_t kind;   // 1 wall, 2 passage, 3 room
    int32_t number; // -1, or the 00..99 of a numbered room cell
};

struct PuzzleUnit {
    int32_t key; // the cell number it stands on
    int32_t id;
    int32_t count;
};

struct PuzzleItem {
    int32_t id;
    int32_t flags;
    int32_t count;
};

struct PuzzleStage {
    std::string title; // at most 20 bytes, cut on a whole character
    std::string comment;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<PuzzleCell> cells; // row-major
    std::vector<PuzzleUnit> units;
    int32_t player = 1;
    int32_t stomach = 100;
    int32_t hp = 100;
    int32_t spirit = 0;
    std::vector<PuzzleItem> items;
};

// The stage text with comments (from ";" to the end of a line) and empty
// lines dropped, each kept line ending in "\r\n".
std::string CleanPuzzleText(std::string_view text);

// Parses cleaned text; `name` (the file name) gives the default title. On
// failure *error holds the message for the player.
bool ParsePuzzleStage(PuzzleStage* stage, std::string_view text, std::string_view name, std::string* error);

// Reads the current stage's file from the edit folder (a name that is not
// empty becomes the current stage first), cleans it, logs it and parses it.
// The error text is kept for EDIT_GetErrorString; a file past the size its
// clear mark could be written into is refused with that reason.
bool LoadPuzzleStage(const char* name, PuzzleStage* stage);

// The first `limit` bytes of the text, without a double-byte character cut
// in two.
std::string CutToWholeCharacters(std::string_view text, size_t limit);

// Lists the stage files matching the pattern in the edit folder (never the
// manual) with their titles; the count.
int ListPuzzleStages(const char* pattern);

// Copies a file from the data folder into the edit folder unless it is there
// already; false when it is in neither place, cannot be read or cannot be
// written.
bool InstallPuzzleFile(const char* name);

// The text EDIT_GetErrorString gives until the next load; a stage that
// could not be built is refused with it, and the log says so.
void SetPuzzleError(const char* text);

// Script functions.
const char* EDIT_GetErrorString();
int EDIT_CreateFileList();
const char* EDIT_GetFileName(int index);
const char* EDIT_GetTitle(int index);
bool EDIT_IsClear(int index);
void EDIT_SetClear(int index);
