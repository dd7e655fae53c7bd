// The staff roll's "SSRData" file: fixed 265-byte records of a code, a
// number, an alignment character and a text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kStaffRollRecordSize = 265;

enum StaffRollCode : int32_t {
    kStaffMusicStart = 0,   // music time (ms) at which the scrolling starts
    kStaffDuration = 1,     // duration of the scrolling (ms)
    kStaffLineFirst = 10,   // 10-14: a text line in font code - 10
    kStaffLineLast = 14,
    kStaffPictureCentre = 20, // 20-22: scrolling pictures
    kStaffPictureLeft = 21,
    kStaffPictureRight = 22,
    kStaffFixedCentre = 23, // 23-25: fixed pictures, number = fade-in (ms)
    kStaffFixedLeft = 24,
    kStaffFixedRight = 25,
    kStaffFixedEnd = 26,    // closes a fixed picture, number = fade-out (ms)
    kStaffSpace = 100,      // blank space of number logical pixels
    kStaffClosingSpace = 101,
};

struct StaffRollRecord {
    int32_t code = 0;
    int32_t number = 0;
    char align = 0; // 'C', 'L' or 'R' for text lines
    std::string text;
};

// The records of a file; false (with "SSRData load error(size:%lu %lu)"
// logged) for an empty file or one that is not a whole number of records.
bool ParseStaffRollRecords(const uint8_t* data, size_t size, std::vector<StaffRollRecord>* records);
